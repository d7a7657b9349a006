/*
 * Gathers lines in an editable text box and hands them, joined into one string, to the callback
 * that prints them. Lines come through AddLine or from typing and pasting, and a change of the
 * text runs TextChanged, which updates hasLines_ and applies the line limit. Closing clears the
 * box, which can run TextChanged again from inside itself.
 */
#include "PS.h"

#include "Dialogs.h"
#include "QtText.h"
#include "ThemeIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace dorvanel {

TPS::TPS(TDialogs& dialogs, std::function<void(const std::string&)> printing, QWidget* owner)
    : QMainWindow(owner, Qt::Window), dialogs_(dialogs), printing_(std::move(printing)), m1_(new QPlainTextEdit) {
  setObjectName("PS");
  setWindowTitle(U("Подготовка для печати"));
  m1_->setObjectName("m1");
  m1_->setAccessibleName(U("Строки для печати"));
  m1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setCentralWidget(m1_);
  BuildBar();
  connect(m1_, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
  resize(345, 230);
}

void TPS::BuildBar() {
  bar_ = addToolBar(U("Подготовка для печати"));
  bar_->setObjectName("ToolBar1");
  bar_->setMovable(true);
  bar_->setFloatable(true);
  struct Button {
    const char* name;
    const char* caption;  // "" for a picture alone
    const char* accessible;
    const char* hint;
    const char* theme;
    std::function<void()> run;
  };
  // The captions and hints in Russian, after the English ones of the
  // standard edit actions.
  const Button buttons[] = {
      {"ToolButton9", "", "Печатать", "Печатать|Печатать все выбранные данные", "document-print",
       [this] { ToolButton9Click(); }},
      {"ToolButton13", "Вы&резать", "Вырезать", "Вырезать|Вырезает выделенное и помещает его в буфер обмена",
       "edit-cut", [this] { m1_->cut(); }},
      {"PrnDef", "&Копировать", "Копировать", "Копировать|Копирует выделенное в буфер обмена", "edit-copy",
       [this] { m1_->copy(); }},
      {"ToolButton3", "Вст&авить", "Вставить", "Вставить|Вставляет содержимое буфера обмена", "edit-paste",
       [this] { m1_->paste(); }},
  };
  for (const Button& b : buttons) {
    auto* action = new QAction(ThemeIcon(b.theme), U(b.caption), this);
    action->setObjectName(b.name);
    const QString hint = U(b.hint);
    action->setToolTip(hint.section(u'|', 0, 0));
    action->setStatusTip(hint.section(u'|', 1));
    // The connection keeps its own copy of b.run, so the button still works once this local array
    // is gone.
    connect(action, &QAction::triggered, this, b.run);
    bar_->addAction(action);
    auto* button = static_cast<QToolButton*>(bar_->widgetForAction(action));
    button->setObjectName(b.name);
    button->setAccessibleName(U(b.accessible));
    button->setToolButtonStyle(*b.caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  }
}

void TPS::AddLine(const std::string& line) {
  if (!hasLines_ && line.empty()) {
    hasLines_ = true;  // the document stays empty: nothing changes
    return;
  }
  // One edit, so the line limit sees the new line whole.
  QTextCursor cursor(m1_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // After AddLine("") the document is empty yet counts as one line, so a following "a" starts a
  // new block and LineCount gives 2.
  if (hasLines_) cursor.insertBlock();
  cursor.insertText(ToQString(line));
  // TextChanged runs from here, so the box may already be closed and emptied when AddLine returns.
  cursor.endEditBlock();
}

// An empty document still has one block; hasLines_ tells no lines from one empty line.
int TPS::LineCount() const { return hasLines_ ? m1_->document()->blockCount() : 0; }

std::string TPS::Text() const {
  QString text = m1_->toPlainText();
  text.replace(u'\n', QLatin1String("\r\n"));
  return FromQString(text);
}

void TPS::TextChanged() {
  // Set before the limiting_ test, so the clearing done by close() below resets it too.
  hasLines_ = !m1_->document()->isEmpty();
  if (limiting_ || LineCount() <= kMaxLines) return;
  // 100 lines pass, 101 get here. The flag stops edits made while the message is open from raising
  // a second one.
  limiting_ = true;
  dialogs_.Message(this, U("Столько данных не поддерживаются"), ApplicationTitle(), MessageButtons::Ok);
  close();
  limiting_ = false;
}

void TPS::closeEvent(QCloseEvent* event) {
  // Closing only hides the window, which TPrintCommands keeps and shows again, so old lines would
  // otherwise join the next list.
  m1_->clear();
  QMainWindow::closeEvent(event);
}

void TPS::ToolButton9Click() { printing_(Text()); }

}  // namespace dorvanel
