#pragma once
// How the results list shows rows; filled from the window configuration.

#include "DataColor.h"

#include <string>

namespace dorvanel {

struct TListDisplay {
  std::string VisibleTypes;  // code set of the types painted (and printed)
  bool ShowTypeNames = true;
  bool SmallCaptions = false;  // type names 2 points smaller than values
  bool HintConst = true;       // show a row hint at once when it changes
  bool HintAll = true;         // the hint lists every field with its long name
  TDataColor TypeColors;
};

}  // namespace dorvanel
