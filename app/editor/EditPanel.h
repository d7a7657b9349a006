#pragma once
// The base editor's edit panel, below the field grid: the type box, the
// value box its type's group edits (a single line for '1', several lines
// for '2', a single line with "Обзор..." for '3', a file), the commands on
// the working copy as link captions, the paste button and the two check
// boxes of "<<<   Обновить". The panel only holds texts; the editor carries
// out the commands it signals.

#include "WorkingCopy.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace dorvanel {

class ListVar;
class TLinkLabel;

class TEditPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TEditPanel(const ListVar& types, QWidget* parent = nullptr);

  PanelInput Input() const;
  // The group of the type the type box names; 0 when it names none.
  char Group() const;
  // Exactly the value box of that group is shown.
  void ShowValueControl();
  // The field's type into the type box and its value into the box of its
  // group, then the value control for it.
  void LoadField(const EditField& field);
  void FocusTypeBox();
  void SetLine(const QString& text);
  QString Line() const;
  // Each value box that is shown, in turn: emptied, given the clipboard's
  // text and the focus, then `replace` runs.
  void PasteIntoShown(const std::function<void()>& replace);
  bool AddRowAfterUpdate() const;
  bool HomeAfterUpdate() const;

 signals:
  void AddField();
  void ReplaceField();
  void DeleteField();
  void WriteBack();
  void Paste();
  void Browse();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void RefillTypes();

  const ListVar& types_;
  QComboBox* cb_;
  QLineEdit* e3_;
  QPlainTextEdit* e1_;
  QPushButton* btBrouse_;
  QToolButton* sbPaste_;
  QCheckBox* cbUpgateAdd_;
  QCheckBox* cbUpgateHome_;
  TLinkLabel* add_;
  TLinkLabel* replace_;
  TLinkLabel* delete_;
  TLinkLabel* update_;
};

}  // namespace dorvanel
