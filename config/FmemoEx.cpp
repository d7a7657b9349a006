/*
 * Sets up a field that wraps text at its own width.
 */
#include "FmemoEx.h"

namespace dorvanel {

TFmemoEx::TFmemoEx(QWidget* parent) : TCustomFMemoEx(parent) {
  setObjectName("TFmemoEx");
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

}  // namespace dorvanel
