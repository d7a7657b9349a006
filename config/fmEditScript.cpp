/*
 * Lets the user edit one script in a window that is reused, and compiles it on request. Edit is
 * the usual path: SetText loads the script, the dialog runs, and Text returns what the editor then
 * holds. Line ends are LF inside the widget and CR LF outside, converted in SetText and Text.
 * Check takes its input from Text too, so the compiler sees the same bytes a caller would get.
 */
#include "fmEditScript.h"

#include "KepComp.h"
#include "QtText.h"
#include "ScriptErrors.h"
#include "ScriptHighlighter.h"
#include "ScriptText.h"
#include "SetupDialogs.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

// The lines of a verdict shown; a compiler error takes two at most.
constexpr int kVerdictLines = 3;

// Courier New 13 pixels high, or the desktop's monospace font where there is
// no Courier New.
QFont EditorFont() {
  QFont font(U("Courier New"));
  // QFontInfo describes the font really matched, so a proportional substitute is detected here,
  // while a fixed-pitch one is kept.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Set after the choice, because the system font brings its own size.
  font.setPixelSize(13);
  return font;
}

}  // namespace

// scriptText_ is declared before highlighter_, and that order matters: the highlighter's
// initializer already uses its document.
TfmEditScript::TfmEditScript(QWidget* parent)
    : QDialog(parent),
      scriptText_(new TScriptText(this)),
      highlighter_(new TScriptHighlighter(scriptText_->document())),
      check_(new QPushButton(U("Проверить"), this)),
      verdict_(new QLabel(this)) {
  setObjectName("fmEditScript");
  setWindowTitle(U("Редактор сценария"));
  resize(429, 308);
  scriptText_->setObjectName("ScriptText");
  scriptText_->setAccessibleName(U("Текст сценария"));
  scriptText_->setFont(EditorFont());
  check_->setAccessibleName(check_->text());
  check_->setToolTip(U("Откомпилировать сценарий, не выполняя его (Ctrl+F9)"));
  check_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  // Buttons in a QDialog are auto-default, so Enter could otherwise start a check.
  check_->setAutoDefault(false);
  verdict_->setAccessibleName(U("Результат проверки"));
  verdict_->setWordWrap(true);
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for a verdict from the start, so neither the button nor the text
  // above moves when one appears.
  verdict_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  verdict_->setFixedHeight(kVerdictLines * verdict_->fontMetrics().lineSpacing());
  connect(check_, &QPushButton::clicked, this, &TfmEditScript::Check);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(check_, 0, Qt::AlignTop);
  bottom->addWidget(verdict_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  layout->addWidget(scriptText_, 1);
  layout->addLayout(bottom);
}

std::string TfmEditScript::Text() const {
  return FromQString(scriptText_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void TfmEditScript::SetText(const std::string& text) {
  scriptText_->setPlainText(ToQString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // The old verdict belonged to the previous script. Later typing does not clear it.
  verdict_->clear();
}

// The dialog's result is ignored: there is no cancel, and edits are returned however the window
// closes.
std::string TfmEditScript::Edit(const std::string& script, TSetupDialogs& dialogs) {
  SetText(script);
  dialogs.Exec(*this);
  return Text();
}

bool TfmEditScript::Check() {
  TKepComp component;
  component.SetScriptText(Text());
  // The compiler error is caught first because only it carries a line number; other exceptions
  // just show their message.
  try {
    component.Prepare({}, nullptr);
    component.Compile();
  } catch (const ECompilerError& error) {
    verdict_->setText(ToQString(error.what()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // An error without a positive line leaves the cursor where it was.
    if (error.Line > 0) scriptText_->GoToLine(error.Line);
    return false;
  } catch (const std::exception& error) {
    verdict_->setText(ToQString(error.what()));
    return false;
  }
  verdict_->setText(U("Ошибок нет."));
  return true;
}

QString TfmEditScript::Verdict() const { return verdict_->text(); }

}  // namespace dorvanel
