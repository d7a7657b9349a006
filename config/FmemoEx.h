#pragma once
// The input-output field: shows the values of its field type of the row
// last clicked in the results list, and writes its text back into that row
// when its caption is clicked. 185 x 89, word wrap on, Enter breaks the line.

#include "CustomFMemoEx.h"

namespace dorvanel {

class TFmemoEx : public TCustomFMemoEx {
  Q_OBJECT

 public:
  explicit TFmemoEx(QWidget* parent = nullptr);
};

}  // namespace dorvanel
