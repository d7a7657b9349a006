#pragma once
// What screen readers see of the program's windows beyond what each control
// says of itself: a status panel is named by what it shows ("Найдено 50")
// and described by what it is ("Итог поиска"); a main-menu button holds its
// menu, so the menu's items are in the tree before it opens; scroll bars and
// the tool bars' extension buttons, which Qt leaves nameless, get names.

#include <QObject>

class QLabel;
class QWidget;

namespace dorvanel {

// Makes `panel` a status panel titled `title`.
void MakeStatusPanel(QLabel* panel, const QString& title);

// Names the nameless parts of every widget as it is first shown; installs
// the program's accessible interfaces.
class TAccessibility : public QObject {
  Q_OBJECT

 public:
  explicit TAccessibility(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace dorvanel
