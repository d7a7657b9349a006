#pragma once
// What a script run through a component gave: its result as "KIND VALUE", or
// "error: " and the error's text (ErrorText).

#include "ErrorText.h"
#include "KepComp.h"

#include <string>
#include <string_view>

namespace dorvanel {

inline std::string Outcome(TKepComp& comp) {
  try {
    return Describe(comp.RunForResult());
  } catch (const std::exception& e) {
    return "error: " + ErrorText(e);
  }
}

inline std::string Outcome(std::string_view script) {
  TKepComp comp;
  comp.SetScriptText(script);
  return Outcome(comp);
}

}  // namespace dorvanel
