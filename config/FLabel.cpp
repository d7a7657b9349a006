#include "FLabel.h"

#include "ColorValue.h"
#include "ControlMenu.h"
#include "FontStyle.h"
#include "PanelArea.h"
#include "QtText.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>

namespace dorvanel {
namespace {

constexpr std::uint32_t kBlue = 16711680;

}  // namespace

TFLabel::TFLabel(QWidget* parent) : QLabel(parent), menu_(new QMenu(this)) {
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
  if (!link_ || !scriptRun_) return;
  QPointer<TFLabel> self(this);  // the script may close the database and so the label
  emit ScriptRequested(script_);
  // A window the script showed took the pointer's leaving, if it left.
  if (self && !rect().contains(mapFromGlobal(QCursor::pos()))) ShowLeaveColour();
}

void TFLabel::contextMenuEvent(QContextMenuEvent* event) {
  auto* panel = qobject_cast<TPanelArea*>(parentWidget());
  if (panel && panel->EditMode() && !menu_->isEmpty()) menu_->popup(event->globalPos());
  event->accept();
}

}  // namespace dorvanel
