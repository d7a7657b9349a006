#pragma once
// The base of the input line and the input-output field: a text box with a
// caption label beside it, the field types it works on (Mask), its colours
// and border as configurations store them, and its design-mode context menu.
// Texts are Windows-1251, line ends CR LF.

#include "PanelArea.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include <cstdint>
#include <string>

class QMenu;

namespace dorvanel {

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

class TCustomFMemoEx : public QPlainTextEdit, public TOutputField {
  Q_OBJECT

 public:
  explicit TCustomFMemoEx(QWidget* parent = nullptr);
  ~TCustomFMemoEx() override;

  std::string Mask() const override { return mask_; }
  void SetMask(std::string mask) { mask_ = std::move(mask); }
  // The caption label's text.
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Owned by the control, lying on the control's parent; none once destroyed.
  QLabel* EditLabel() const { return caption_; }
  int LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(int position);  // 0..3; another value leaves the caption where it is
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int spacing);
  int EditIndex() const { return editIndex_; }
  void SetEditIndex(int row) { editIndex_ = row; }

  std::string Text() const;
  void SetText(const std::string& text);

  // Colour values (ColorValue.h).
  std::uint32_t FontColor() const { return fontColor_; }
  void SetFontColor(std::uint32_t color);
  std::uint32_t CaptionColor() const { return captionColor_; }
  void SetCaptionColor(std::uint32_t color);
  // The background; setting it ends ParentColor.
  std::uint32_t FieldColor() const { return fieldColor_; }
  void SetFieldColor(std::uint32_t color);
  // The background is the panel's while on; FieldColor is kept.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  // A sunken border, or a flat single line.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  // The sides whose distance to the panel's edge the control keeps: 1 left,
  // 2 top, 4 right, 8 bottom.
  int Anchors() const { return anchors_; }
  void SetAnchors(int sides) { anchors_ = sides; }

  // The values of row `row` (each followed by CR LF); Write back goes there.
  void ShowRow(const std::string& text, int row) override;
  // The caption's click on an input-output field: the text goes back into
  // the row it shows (WriteBackText says how lines map to fields).
  void WriteBack();

  // The design-mode context menu.
  QMenu* ContextMenu() const { return menu_; }
  // Follows the panel's colour while ParentColor is on.
  void ParentColorChanged();

 signals:
  // "Настроить...": the owner opens the settings dialog.
  void SetupRequested();
  // A write back failed, and why (Windows-1251): the owner tells the user.
  void WriteBackFailed(const std::string& why);

 protected:
  // The caption is clickable and underlined (input-output field) or plain.
  void SetCaptionClickable(bool on);
  // "Правка" with "Настроить..." and "Удалить", added to the menu.
  void AddEditMenu();
  void setVisible(bool visible) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void PlaceCaption();
  void ApplyPalette();
  bool PanelInDesignMode() const;

  std::string mask_;
  QPointer<QLabel> caption_;
  int labelPosition_ = lpAbove;
  int labelSpacing_ = 3;
  int editIndex_ = 0;
  int anchors_ = 3;
  std::uint32_t fontColor_ = 0;
  std::uint32_t captionColor_ = 0;
  std::uint32_t fieldColor_ = 0xFFFFFF;
  bool parentColor_ = false;
  bool ctl3D_ = true;
  bool captionClickable_ = false;
  // What ShowRow put into the box, to know an unedited write back.
  QString shown_;
  int shownRow_ = -1;
  QMenu* menu_;
};

// Whether `widget` is exactly of class T, not of a class derived from it.
template <class T>
bool IsExactly(const QObject* widget) {
  return widget && widget->metaObject() == &T::staticMetaObject;
}

}  // namespace dorvanel
