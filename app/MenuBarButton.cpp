#include "MenuBarButton.h"

#include "ColorValue.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QStyle>

namespace dorvanel {
namespace {

const QColor kSkyBlue = ResolveColor(15780518);
const QColor kShadowGray = ResolveColor(8421504);

}  // namespace

TMenuBarButton::TMenuBarButton(const QString& caption, QMenu* menu, QWidget* parent)
    : QToolButton(parent) {
  setText(caption);
  setMenu(menu);
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setAutoRaise(true);
  setAttribute(Qt::WA_Hover);
  // The caption alone, no drop-down arrow.
  setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  // The open menu holds the pointer, so the button hears of no leave while
  // it is open: it looks where the pointer is once the menu closes, for its
  // own drawing and for the style's hover frame of the plain state.
  if (menu)
    connect(menu, &QMenu::aboutToHide, this, [this] {
      setAttribute(Qt::WA_UnderMouse, PointerOver());
      update();
    });
}

bool TMenuBarButton::PointerOver() const { return rect().contains(mapFromGlobal(QCursor::pos())); }

TMenuBarButton::State TMenuBarButton::DrawState() const {
  if (isDown() || (menu() && menu()->isVisible())) return State::Selected;
  if (isEnabled() && PointerOver()) return State::Hot;
  return State::Plain;
}

void TMenuBarButton::paintEvent(QPaintEvent* event) {
  State state = DrawState();
  if (state == State::Plain) {
    QToolButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QRect r = rect().adjusted(0, 0, -2, 0);
  QColor barColor = parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                   : palette().color(QPalette::Window);
  painter.fillRect(r, state == State::Hot ? kSkyBlue : barColor);
  painter.setPen(Qt::black);
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  if (state == State::Selected)
    painter.fillRect(QRect(r.right() + 1, r.top() + 2, 2, r.height() - 2), kShadowGray);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  // The caption's top-left corner at (5, 5), its mark underlined as the style does.
  const int mark = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic
                                                                                    : Qt::TextHideMnemonic;
  painter.drawText(rect().adjusted(5, 5, 0, 0), Qt::AlignLeft | Qt::AlignTop | mark, text());
}

}  // namespace dorvanel
