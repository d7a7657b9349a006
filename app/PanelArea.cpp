/*
 * Sets up an empty panel that paints its own background.
 */
#include "PanelArea.h"

namespace dorvanel {

TPanelArea::TPanelArea(QWidget* parent) : QFrame(parent) {
  setObjectName("Scins1");
  setAutoFillBackground(true);
  setMinimumHeight(20);
}

}  // namespace dorvanel
