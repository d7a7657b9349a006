#pragma once
// Mnemonics the Russian way: the marked letter of a caption ("&Файл") with
// Alt opens or presses it (Alt+Ф), and so does the Latin letter that
// transliterates it (Alt+F), for the moments the layout is Latin. A caption without a mark
// gets one: the first letter of one of its words that its menu or window
// has not taken yet, else its first free letter.

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

namespace dorvanel {

// The Latin letter that transliterates the Cyrillic `letter` (either case),
// upper case; a null character for a letter without one.
QChar LatinTwin(QChar letter);
// The caption as it reads, without its mark ("&&" is one "&").
QString WithoutMnemonic(const QString& caption);

// Marks the items of `menu` and of its submenus. Items that have a mark,
// or whose caption is data (the property "plainCaption"), stay as they are.
void AssignMnemonics(QMenu* menu);
// Marks the buttons, check boxes, radio buttons, group boxes and field
// labels (labels with a buddy) of `window`, and binds Alt with each mark's
// Latin twin to the same action. Tool buttons keep their captions.
void AssignMnemonics(QWidget* window);

// Watches the program's windows: each menu and each of the program's own
// windows (and dialogs) is marked when it is shown, except menus whose items
// are data (the property "plainCaptions": numbers, addresses), and in an
// open menu a Latin letter chooses the item whose mark it transliterates.
class TMnemonics : public QObject {
  Q_OBJECT

 public:
  explicit TMnemonics(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace dorvanel
