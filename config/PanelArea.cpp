/*
 * Keeps the colour value as given next to the palette colour resolved from it, and finds a
 * control's row store through its parents.
 */
#include "PanelArea.h"

#include "ColorValue.h"
#include "OpenDatabase.h"

namespace dorvanel {

TPanelArea::TPanelArea(QWidget* parent) : QFrame(parent), color_(kClBtnFace) {
  setObjectName("Scins1");
  setAccessibleName(QString::fromUtf8("Панель конфигурации"));
  setAutoFillBackground(true);
}

void TPanelArea::SetColor(std::uint32_t color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ResolveColor(color));
  setPalette(p);
}

void TPanelArea::SetBorder(bool single) {
  setFrameStyle(single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  setLineWidth(1);
}

TTelBase* RowsOf(const QWidget& control) {
  // The walk starts at the control itself and ends at the nearest panel, even if that one has no
  // database.
  for (const QWidget* w = &control; w; w = w->parentWidget())
    if (const auto* panel = qobject_cast<const TPanelArea*>(w))
      return panel->Database() ? panel->Database()->Rows() : nullptr;
  return nullptr;
}

}  // namespace dorvanel
