#pragma once
// The active label: a text on the panel that can look like a link and run
// a script when clicked (outside design mode). Its font is stored by name,
// size, style bits and character set; a name the desktop lacks is shown in
// the desktop's substitute but kept as it was read.

#include <QLabel>

#include <cstdint>
#include <string>

class QMenu;

namespace dorvanel {

class TFLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TFLabel(QWidget* parent = nullptr);

  // Windows-1251.
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // On: blue, underlined, the hand pointer; off: black, plain, the arrow.
  // Only a change of the value changes the look.
  bool Link() const { return link_; }
  void SetLink(bool on);
  std::uint32_t ColorEnter() const { return colorEnter_; }
  void SetColorEnter(std::uint32_t color) { colorEnter_ = color; }
  std::uint32_t ColorLeave() const { return colorLeave_; }
  void SetColorLeave(std::uint32_t color) { colorLeave_ = color; }
  bool Static() const { return static_; }
  void SetStatic(bool on) { static_ = on; }
  bool ScriptRun() const { return scriptRun_; }
  void SetScriptRun(bool on) { scriptRun_ = on; }
  const std::string& Script() const { return script_; }
  void SetScript(std::string script) { script_ = std::move(script); }

  // The font as configurations store it.
  std::uint32_t FontColor() const { return fontColor_; }
  void SetFontColor(std::uint32_t color);
  int FontStyle() const;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  void SetFontStyle(int style);
  int FontSize() const { return font().pointSize(); }
  void SetFontSize(int points);
  std::string FontName() const { return fontName_; }
  void SetFontName(const std::string& name);
  int FontCharset() const { return fontCharset_; }
  void SetFontCharset(int charset) { fontCharset_ = charset; }

  int Anchors() const { return anchors_; }
  void SetAnchors(int sides) { anchors_ = sides; }

  QMenu* ContextMenu() const { return menu_; }
  // What a click does: with Link and ScriptRun on, asks for the script.
  void Press();

 signals:
  void SetupRequested();
  // A click with Link and ScriptRun on.
  void ScriptRequested(const std::string& script);
  // "Сделать Верхним" / "Сделать Нижним": the owner restacks its controls.
  void Restacked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Fit();
  void ShowLeaveColour();

  bool link_ = false;
  std::uint32_t colorEnter_ = 255;
  std::uint32_t colorLeave_ = 16711680;
  bool static_ = false;
  bool scriptRun_ = false;
  std::string script_;
  std::uint32_t fontColor_ = 0;
  std::string fontName_ = "MS Sans Serif";
  int fontCharset_ = 204;
  int anchors_ = 3;
  QMenu* menu_;
};

}  // namespace dorvanel
