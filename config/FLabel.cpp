#include "FLabel.h"

#include "ColorValue.h"
#include "ControlMenu.h"
#include "FontStyle.h"
#include "LinkAccessible.h"
#include "PanelArea.h"
#include "QtText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QCursor>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>

namespace dorvanel {
namespace {

constexpr std::uint32_t kBlue = 16711680;

// An active label is a link to screen readers while it looks like one; a
// press runs its script as a click does.
QAccessibleInterface* LabelAccessibility(const QString&, QObject* object) {
  auto* label = qobject_cast<TFLabel*>(object);
  return label ? new TLinkAccessible(label, [label] { return label->Link(); }, [label] { label->Press(); })
               : nullptr;
}

}  // namespace

TFLabel::TFLabel(QWidget* parent) : QLabel(parent), menu_(new QMenu(this)) {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(LabelAccessibility), true);
  setObjectName("TFLabel");
  setAttribute(Qt::WA_TranslucentBackground);
  QFont f = font();
  f.setFamily(ToQString(fontName_));
  f.setPointSize(8);
  setFont(f);
  SetFontColor(0);

  QMenu* component = menu_->addMenu(U("Компонент"));
  component->menuAction()->setObjectName("Component");
  QAction* front = component->addAction(U("Сделать Верхним"));
  front->setObjectName("BringToFront");
  connect(front, &QAction::triggered, this, [this] {
    raise();
    emit Restacked();
  });
  QAction* back = component->addAction(U("Сделать Нижним"));
  back->setObjectName("SendToBack");
  connect(back, &QAction::triggered, this, [this] {
    lower();
    emit Restacked();
  });
  AddEditMenu(
      menu_, this, [this] { emit SetupRequested(); },
      [this] { return isSignalConnected(QMetaMethod::fromSignal(&TFLabel::SetupRequested)); });
}

std::string TFLabel::Caption() const { return FromQString(text()); }

void TFLabel::SetCaption(const std::string& caption) {
  setText(ToQString(caption));
  setAccessibleName(text());
  Fit();
}

// A label is as large as its text in its font.
void TFLabel::Fit() { adjustSize(); }

void TFLabel::SetLink(bool on) {
  if (on == link_) return;
  link_ = on;
  SetFontColor(on ? kBlue : 0);
  SetFontStyle(on ? 4 : 0);
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);  // a link is reached with Tab as well
}

void TFLabel::SetFontColor(std::uint32_t color) {
  fontColor_ = color;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ResolveColor(color));
  setPalette(p);
}

int TFLabel::FontStyle() const { return StyleBits(font()); }

void TFLabel::SetFontStyle(int style) {
  QFont f = font();
  SetStyleBits(f, style);
  setFont(f);
  Fit();
}

void TFLabel::SetFontSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  Fit();
}

void TFLabel::SetFontName(const std::string& name) {
  fontName_ = name;
  QFont f = font();
  f.setFamily(ToQString(name));
  setFont(f);
  Fit();
}

// The pointer's colours are only shown: the stored font colour stays.
void TFLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (link_) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ResolveColor(colorEnter_));
    setPalette(p);
  }
  if (static_) menu_->clear();
}

void TFLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  ShowLeaveColour();
}

void TFLabel::ShowLeaveColour() {
  if (!link_) return;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ResolveColor(colorLeave_));
  setPalette(p);
}

// A press on the label is the label's: it does not reach the panel below,
// which would take it as a press on its own surface.
void TFLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

// In design mode the designer takes the press and release before the label.
void TFLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  QPointer<TFLabel> self(this);  // the script may close the database and so the label
  Press();
  // A window the script showed took the pointer's leaving, if it left.
  if (self && !rect().contains(mapFromGlobal(QCursor::pos())) && !hasFocus()) ShowLeaveColour();
}

void TFLabel::Press() {
  if (link_ && scriptRun_) emit ScriptRequested(script_);
}

// Space and Enter give a focused link as a click does; outside design mode
// only, as a click (the designer keeps the focus off the panel's controls).
void TFLabel::keyPressEvent(QKeyEvent* event) {
  const auto* panel = qobject_cast<TPanelArea*>(parentWidget());
  const bool give = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!give || (panel && panel->EditMode())) {
    QLabel::keyPressEvent(event);
    return;
  }
  Press();
}

// The focus shows as the pointer does: in the pointer's colour.
void TFLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  if (!link_) return;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ResolveColor(colorEnter_));
  setPalette(p);
}

void TFLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  ShowLeaveColour();
}

void TFLabel::contextMenuEvent(QContextMenuEvent* event) {
  auto* panel = qobject_cast<TPanelArea*>(parentWidget());
  if (panel && panel->EditMode() && !menu_->isEmpty()) menu_->popup(event->globalPos());
  event->accept();
}

}  // namespace dorvanel
