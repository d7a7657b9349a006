/*
 * A memo field cut down to one line: the constructor takes off wrapping, scroll bars and the
 * inherited context menu, and two overrides deal with line breaks, one for typed keys and one for
 * pasted text. The menu's first entry shows Description(), which is built anew on each call from
 * the current caption, search mode and mask.
 */
#include "FeditEx.h"

#include "Cp1251Literal.h"
#include "QtText.h"
#include "PanelArea.h"
#include "TelBase.h"
#include "UserMessages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

namespace dorvanel {

TFeditEx::TFeditEx(QWidget* parent) : TFmemoEx(parent) {
  setObjectName("TFeditEx");
  resize(121, 17);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(1);
  SetCaptionClickable(false);
  ContextMenu()->clear();
  QAction* what = ContextMenu()->addAction(QString::fromUtf8("Что это такое?"));
  what->setObjectName("WhatIsIt");
  connect(what, &QAction::triggered, this, [this] {
    if (UserMessages* box = GetUserMessages())
      box->MessageBox(Description(), "Описание поля..."_cp, MessageButtons::Ok);
  });
  ContextMenu()->addSeparator();
  AddEditMenu();
}

std::string TFeditEx::Description() const {
  std::string text = "При вводе данных в элемент \""_cp + Caption() + "\"\r\n" + "программа ищет слова"_cp;
  switch (searchMode_) {
    case 0: text += "\r\n" + std::string("начинающиеся с введённых символов."_cp); break;
    case 1: text += "\r\n" + std::string("cодержащие введённые символы."_cp); break;  // a Latin c
    case 2: text += "\r\n" + std::string("по маске."_cp); break;
    default: break;
  }
  text += "\r\n\r\n" + std::string("Поиск производится в полях:"_cp) + "\r\n";
  // With no panel or no open database there is nothing to look names up in, so the text ends after
  // the heading.
  if (const TTelBase* rows = RowsOf(*this))  // the names are the open database's catalogue's
    for (char code : Mask()) text += rows->Types().NameOf(static_cast<unsigned char>(code)) + "\r\n";
  return text;
}

// Enter is the search's key; the line never holds a line break.
void TFeditEx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Left unaccepted, the key goes on to the parent widget.
    event->ignore();
    return;
  }
  TFmemoEx::keyPressEvent(event);
}

void TFeditEx::insertFromMimeData(const QMimeData* source) {
  QString text = source->text();
  // The pair is replaced first: "a\r\nb" gives "a b", while replacing each character alone would
  // leave two spaces.
  text.replace(QString("\r\n"), QString(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  insertPlainText(text);
}

}  // namespace dorvanel
