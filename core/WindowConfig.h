#pragma once
// The keys of a window configuration outside the control sections: the main
// window's border, size and bars, the panel's place, size and colour, the
// results list's font, colours, hints and double-click script, and the
// colours of the strip, the menu bar and the status bar. Read and written
// here without widgets; the window applies and collects them.

#include "Cp1251Literal.h"
#include "MemIni.h"

#include <cstdint>
#include <functional>
#include <string>

namespace dorvanel {

struct TWindowConfig {
  int BorderStyle = 2;  // 0 none .. 5 sizeable tool window
  std::string DubleClickScript;  // the built-in one when read without the key
  std::string DubleClickCaption = "Показать подробней..."_cp;
  // "Окно"
  int Height = 381, Width = 485;
  int X = 0, Y = 0;  // the window's place when saved; read defaults are the current place
  bool StatusBar = true, CommBar = true, ToolBar = true;
  int MenuX = 0, MenuY = 0, ToolX = 0, ToolY = 28, CommX = 179, CommY = 28;
  // "Панель"
  std::uint32_t PanelColor = 0xFF00000F;  // button face
  int PanelHeight = 111, PanelWidth = 111;
  bool Panel3D = false;
  int PanelAlign = 2;  // 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 whole client area
  // "показ"
  std::string VisibleTypes;  // every catalogue code when read without the key
  std::uint32_t ListColor = 0xFF000005;  // window background
  bool List3D = true;
  std::uint32_t ListFontColor = 0;
  int ListFontSize = 8;
  std::string ListFontName = "MS Sans Serif";
  int ListFontCharset = 204;
  int ListFontStyle = 0;
  bool ShowTypeNames = true, SmallCaptions = false, HintConst = true, HintAll = true;
  // "Меню", "Status": the strip and the status bar take the panel's colour when read without a key.
  std::uint32_t StripColor = 0xFF00000F;
  std::uint32_t MenuFontColor = 0xFF000007;  // menu text
  std::uint32_t StatusColor = 0xFF00000F;
};

// `defaults` supplies what a missing key reads as where that depends on the
// window or the database: X, Y, VisibleTypes and DubleClickScript.
TWindowConfig ReadWindowConfig(const TMemIni& config, const TWindowConfig& defaults);

// Appends the keys in their stored order after whatever `config` holds (the
// control sections come first); `writeTypeColors`, when given, writes the
// section "показ_цвета" in its place.
void WriteWindowConfig(TMemIni& config, const TWindowConfig& window,
                       const std::function<void(TMemIni&)>& writeTypeColors);

}  // namespace dorvanel
