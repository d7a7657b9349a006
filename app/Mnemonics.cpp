#include "Mnemonics.h"

#include "Shortcuts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace dorvanel {
namespace {

// The Cyrillic letters that one Latin letter transliterates and, at the same
// index, that letter ("Файл": F). Letters written with two (Ж, Ш, Я...) or
// none (Ъ, Ь), and those that share a Latin letter with another (Ё, Э),
// have no twin, so that every twin leads back to one Cyrillic letter.
const QString kCyrillic = QString::fromUtf8("АБВГДЕЗИЙКЛМНОПРСТУФХЦЫ");
const QString kLatin = QStringLiteral("ABVGDEZIJKLMNOPRSTUFHCY");

constexpr const char* kTwinName = "latinMnemonic";

// The marked character of a caption, upper case; null when it has none.
QChar MarkOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return caption[i + 1].toUpper();
    ++i;  // "&&" is a plain "&"
  }
  return {};
}

// The key a mark takes: a Cyrillic letter and the Latin letter standing for
// it are one key, so no two marks of a menu or window share Alt+letter in
// either layout.
QChar KeyOf(QChar mark) {
  const QChar latin = LatinTwin(mark);
  return latin.isNull() ? mark.toUpper() : latin;
}

// `caption` with a mark on the first free letter starting a word, else on
// the first free letter; unchanged when every letter is taken. Letters that
// a Latin letter can stand for come first in either group, so the mark also
// works in a Latin layout. The chosen letter's key joins `taken`.
QString Marked(const QString& caption, QSet<QChar>& taken) {
  std::vector<qsizetype> candidates;
  const auto add = [&](bool wordStart, bool twin) {
    for (qsizetype i = 0; i < caption.size(); ++i) {
      const QChar c = caption[i];
      if (!c.isLetter() || (wordStart && i > 0 && caption[i - 1].isLetterOrNumber())) continue;
      if ((c.unicode() < 0x80 || !LatinTwin(c).isNull()) == twin) candidates.push_back(i);
    }
  };
  add(true, true);
  add(true, false);
  add(false, true);
  add(false, false);
  for (qsizetype at : candidates) {
    const QChar letter = caption[at].toUpper();
    if (taken.contains(KeyOf(letter))) continue;
    taken.insert(KeyOf(letter));
    return QString(caption).insert(at, u'&');
  }
  return caption;
}

// What a mark does: a button is pressed (a menu button opens its menu), a
// check box toggles, a group box or a field label gives the focus to the
// field they name.
void Activate(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->buddy()) label->buddy()->setFocus(Qt::ShortcutFocusReason);
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    if (box->isCheckable()) {
      box->setChecked(!box->isChecked());
      return;
    }
    for (QWidget* next = box->nextInFocusChain(); next != box && box->isAncestorOf(next);
         next = next->nextInFocusChain())
      if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
        next->setFocus(Qt::ShortcutFocusReason);
        return;
      }
  } else if (auto* menuButton = qobject_cast<QToolButton*>(widget); menuButton && menuButton->menu()) {
    OpenButtonMenu(menuButton);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->animateClick();
  }
}

// The caption of a part that can carry a mark, and a way to set it.
struct Captioned {
  QWidget* widget;
  QString caption;
  bool settable;
};

// Buttons of tool bars show their command's caption, which they own, and
// only a plain label names no field; everything else is listed.
std::vector<Captioned> CaptionedParts(QWidget* window) {
  std::vector<Captioned> parts;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      const bool toolButton = qobject_cast<QToolButton*>(w) != nullptr;
      if (toolButton && !MarkOf(button->text()).isNull()) parts.push_back({w, button->text(), false});
      else if (!toolButton && !button->text().isEmpty()) parts.push_back({w, button->text(), true});
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (!box->title().isEmpty()) parts.push_back({w, box->title(), true});
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->buddy() && label->textFormat() != Qt::RichText) parts.push_back({w, label->text(), true});
    }
  }
  return parts;
}

void SetCaption(QWidget* widget, const QString& caption) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(caption);
  else if (auto* box = qobject_cast<QGroupBox*>(widget)) box->setTitle(caption);
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(caption);
}

// Alt with the Latin twin of the part's mark does what the mark does, unless
// some part of the window is marked with that Latin character itself.
void BindTwin(QWidget* widget, QChar mark, const QSet<QChar>& marks) {
  auto* twin = widget->findChild<QShortcut*>(kTwinName, Qt::FindDirectChildrenOnly);
  const QChar latin = LatinTwin(mark);
  if (latin.isNull() || marks.contains(latin)) {
    delete twin;
    return;
  }
  if (!twin) {
    twin = new QShortcut(widget);
    twin->setObjectName(kTwinName);
    twin->setContext(Qt::WindowShortcut);
    QObject::connect(twin, &QShortcut::activated, widget, [widget] {
      if (widget->isVisible() && widget->isEnabled()) Activate(widget);
    });
  }
  twin->setKey(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(latin.unicode()))));
}

// The Cyrillic letter that the Latin `c` transliterates; null for none.
QChar CyrillicTwin(QChar c) {
  const qsizetype at = kLatin.indexOf(c.toUpper());
  return at < 0 ? QChar() : kCyrillic[at];
}

// A Latin character typed in an open menu chooses the item marked with the
// Cyrillic letter it transliterates, when no item is marked with it itself.
bool ChooseByTwin(QMenu* menu, QKeyEvent* key) {
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || key->text().size() != 1) return false;
  const QChar typed = key->text()[0].toUpper();
  const QChar cyrillic = CyrillicTwin(typed);
  if (cyrillic.isNull()) return false;
  bool twinMarked = false;
  for (const QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    const QChar mark = MarkOf(action->text());
    if (mark == typed) return false;
    twinMarked = twinMarked || mark == cyrillic;
  }
  if (!twinMarked) return false;
  QKeyEvent translated(QEvent::KeyPress, cyrillic.unicode(), key->modifiers(), QString(cyrillic.toLower()));
  QCoreApplication::sendEvent(menu, &translated);
  return true;
}

bool IsOwnWindow(const QObject* object) {
  return QByteArray(object->metaObject()->className()).startsWith("dorvanel::");
}

}  // namespace

QChar LatinTwin(QChar letter) {
  const qsizetype at = kCyrillic.indexOf(letter.toUpper());
  return at < 0 ? QChar() : kLatin[at];
}

QString WithoutMnemonic(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

void AssignMnemonics(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  QSet<QChar> taken;
  for (const QAction* action : actions)
    if (QChar mark = MarkOf(action->text()); !mark.isNull()) taken.insert(KeyOf(mark));
  for (QAction* action : actions) {
    if (action->isSeparator() || action->property("plainCaption").toBool()) continue;
    if (MarkOf(action->text()).isNull()) action->setText(Marked(action->text(), taken));
    if (action->menu()) AssignMnemonics(action->menu());
  }
}

// Captions with the fewest letters choose first, so that a dialog of many
// captions runs out of letters as late as it can.
void AssignMnemonics(QWidget* window) {
  std::vector<Captioned> parts = CaptionedParts(window);
  QSet<QChar> taken;
  for (const Captioned& part : parts)
    if (QChar mark = MarkOf(part.caption); !mark.isNull()) taken.insert(KeyOf(mark));
  auto letters = [](const QString& caption) {
    QSet<QChar> distinct;
    for (QChar c : caption)
      if (c.isLetter()) distinct.insert(c.toUpper());
    return distinct.size();
  };
  std::stable_sort(parts.begin(), parts.end(),
                   [&](const Captioned& a, const Captioned& b) { return letters(a.caption) < letters(b.caption); });
  for (const Captioned& part : parts)
    if (part.settable && MarkOf(part.caption).isNull()) SetCaption(part.widget, Marked(part.caption, taken));
  const std::vector<Captioned> marked = CaptionedParts(window);
  QSet<QChar> marks;
  for (const Captioned& part : marked) marks.insert(MarkOf(part.caption));
  for (const Captioned& part : marked) BindTwin(part.widget, MarkOf(part.caption), marks);
}

TMnemonics::TMnemonics(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool TMnemonics::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      if (!menu->property("plainCaptions").toBool()) AssignMnemonics(menu);
    } else if (IsOwnWindow(watched) && static_cast<QWidget*>(watched)->isWindow()) {
      AssignMnemonics(static_cast<QWidget*>(watched));
    }
  } else if (event->type() == QEvent::KeyPress) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) return ChooseByTwin(menu, static_cast<QKeyEvent*>(event));
  }
  return false;
}

}  // namespace dorvanel
