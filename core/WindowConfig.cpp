/*
 * Carries a window's settings between a TWindowConfig and an INI store. ReadWindowConfig copies
 * the caller's defaults, then it and its helpers overwrite the fields, falling back on a literal
 * or on the value already there. WriteWindowConfig puts the same keys back, so a key added on one
 * side needs its partner on the other. The literal fallbacks repeat the member initialisers of
 * TWindowConfig; change them together, or an absent key would read differently from a
 * default-constructed config.
 */
#include "WindowConfig.h"

#include "ConfigValues.h"
#include "TextFold.h"

namespace dorvanel {
namespace {

// Windows-1251 bytes through _cp, like the Russian keys below; Latin keys such as "x" have the
// same bytes either way and need no suffix.
const std::string kWindow = "Окно"_cp, kPanel = "Панель"_cp, kShow = "показ"_cp, kMenu = "Меню"_cp;

// Zero and negative positions are within the range, unlike in Size, whose lower bound is 1.
int Coordinate(const TMemIni& ini, std::string_view section, std::string_view key, int def) {
  return ReadRange(ini, section, key, def, -kMaxCoordinate, kMaxCoordinate);
}

int Size(const TMemIni& ini, std::string_view section, std::string_view key, int def) {
  return ReadRange(ini, section, key, def, 1, kMaxCoordinate);
}

// X and Y must hold the caller's defaults on entry, since each serves as its own fallback.
void ReadWindow(const TMemIni& ini, TWindowConfig& w) {
  w.Height = Size(ini, kWindow, "высота"_cp, 381);
  w.Width = Size(ini, kWindow, "ширина"_cp, 485);
  w.X = Coordinate(ini, kWindow, "x", w.X);
  w.Y = Coordinate(ini, kWindow, "y", w.Y);
  w.StatusBar = ini.ReadBool(kWindow, "строка_состояния"_cp, true);
  w.CommBar = ini.ReadBool(kWindow, "панель_связи"_cp, true);
  w.ToolBar = ini.ReadBool(kWindow, "панель_инструментов"_cp, true);
  w.MenuY = Coordinate(ini, kWindow, "меню_Y"_cp, 0);
  w.MenuX = Coordinate(ini, kWindow, "меню_X"_cp, 0);
  w.ToolY = Coordinate(ini, kWindow, "панель_инструментов_Y"_cp, 28);
  w.ToolX = Coordinate(ini, kWindow, "панель_инструментов_X"_cp, 0);
  w.CommY = Coordinate(ini, kWindow, "панель_связи_Y"_cp, 28);
  w.CommX = Coordinate(ini, kWindow, "панель_связи_X"_cp, 179);
}

void ReadList(const TMemIni& ini, TWindowConfig& w) {
  w.List3D = ini.ReadBool(kShow, "3D", true);
  w.ListFontColor = ReadColor(ini, kShow, "шрифт_цвет"_cp, 0);
  w.ListFontSize = ReadRange(ini, kShow, "шрифт_размер"_cp, 8, 1, kMaxFontSize);
  w.ListFontName = ini.ReadString(kShow, "шрифт_имя"_cp, "MS Sans Serif");
  w.ListFontCharset = ReadRange(ini, kShow, "шрифт_язык"_cp, 204, 0, 255);
  w.ShowTypeNames = ini.ReadBool(kShow, "надписи"_cp, true);
  // Keeps only the low four bits of the stored number: 19 (0x13) reads as 3, and -1 as 15.
  w.ListFontStyle = ini.ReadInteger(kShow, "шрифт_стиль"_cp, 0) & 0x0F;
  w.SmallCaptions = ini.ReadBool(kShow, "подпись_меньше"_cp, false);
  w.HintConst = ini.ReadBool(kShow, "HintConst", true);
  w.HintAll = ini.ReadBool(kShow, "HintAll", true);
  w.VisibleTypes = ini.ReadString(kShow, "маска"_cp, w.VisibleTypes);
  w.ListColor = ReadColor(ini, kShow, "фон"_cp, 0xFF000005);
}

}  // namespace

TWindowConfig ReadWindowConfig(const TMemIni& ini, const TWindowConfig& defaults) {
  TWindowConfig w = defaults;
  w.BorderStyle = ReadRange(ini, "mainform", "borderstyle", 2, 0, 5);
  // Pairs with HexEncode on the writing side; hex digits keep any line breaks in the script out of
  // a one-line INI value.
  w.DubleClickScript = ReadHexScript(ini, "mainform.lb1", "dubleclickscript", defaults.DubleClickScript);
  w.DubleClickCaption = ini.ReadString("mainform.nDubleClick", "caption", "Показать подробней..."_cp);
  ReadWindow(ini, w);
  ReadList(ini, w);
  w.Panel3D = ini.ReadBool(kPanel, "3D", false);
  w.PanelAlign = ReadRange(ini, kPanel, "выравнивание"_cp, 2, 0, 5);
  w.PanelHeight = Size(ini, kPanel, "высота"_cp, 111);
  w.PanelWidth = Size(ini, kPanel, "ширина"_cp, 111);
  w.PanelColor = ReadColor(ini, kPanel, "фон"_cp, 0xFF00000F);
  // PanelColor has to be read before this line and the Status one, which fall back on it: with a
  // panel colour of 0x00C0C0C0 and neither key present, both become 0x00C0C0C0. A save writes all
  // three keys, so from then on the two no longer follow the panel.
  w.StripColor = ReadColor(ini, kMenu, "фон"_cp, w.PanelColor);
  w.MenuFontColor = ReadColor(ini, kMenu, "шрифт_цвет"_cp, 0xFF000007);
  w.StatusColor = ReadColor(ini, "Status", "фон"_cp, w.PanelColor);
  return w;
}

void WriteWindowConfig(TMemIni& ini, const TWindowConfig& w,
                       const std::function<void(TMemIni&)>& writeTypeColors) {
  ini.WriteInteger("mainform", "borderstyle", w.BorderStyle);
  ini.WriteString("mainform.lb1", "dubleclickscript", HexEncode(w.DubleClickScript));
  ini.WriteString("mainform.nDubleClick", "caption", w.DubleClickCaption);
  ini.WriteInteger(kWindow, "высота"_cp, w.Height);
  ini.WriteInteger(kWindow, "ширина"_cp, w.Width);
  ini.WriteInteger(kWindow, "x", w.X);
  ini.WriteInteger(kWindow, "y", w.Y);
  ini.WriteBool(kWindow, "строка_состояния"_cp, w.StatusBar);
  ini.WriteBool(kWindow, "панель_связи"_cp, w.CommBar);
  ini.WriteBool(kWindow, "панель_инструментов"_cp, w.ToolBar);
  ini.WriteInteger(kWindow, "меню_Y"_cp, w.MenuY);
  ini.WriteInteger(kWindow, "меню_X"_cp, w.MenuX);
  ini.WriteInteger(kWindow, "панель_инструментов_Y"_cp, w.ToolY);
  ini.WriteInteger(kWindow, "панель_инструментов_X"_cp, w.ToolX);
  ini.WriteInteger(kWindow, "панель_связи_Y"_cp, w.CommY);
  ini.WriteInteger(kWindow, "панель_связи_X"_cp, w.CommX);
  WriteColor(ini, kPanel, "фон"_cp, w.PanelColor);
  ini.WriteInteger(kPanel, "высота"_cp, w.PanelHeight);
  ini.WriteInteger(kPanel, "ширина"_cp, w.PanelWidth);
  ini.WriteBool(kPanel, "3D", w.Panel3D);
  ini.WriteString(kShow, "маска"_cp, w.VisibleTypes);
  WriteColor(ini, kShow, "фон"_cp, w.ListColor);
  ini.WriteBool(kShow, "3D", w.List3D);
  WriteColor(ini, kShow, "шрифт_цвет"_cp, w.ListFontColor);
  ini.WriteInteger(kShow, "шрифт_размер"_cp, w.ListFontSize);
  ini.WriteString(kShow, "шрифт_имя"_cp, w.ListFontName);
  ini.WriteInteger(kShow, "шрифт_язык"_cp, w.ListFontCharset);
  ini.WriteBool(kShow, "надписи"_cp, w.ShowTypeNames);
  ini.WriteBool(kShow, "подпись_меньше"_cp, w.SmallCaptions);
  ini.WriteBool(kShow, "HintConst", w.HintConst);
  ini.WriteBool(kShow, "HintAll", w.HintAll);
  ini.WriteInteger(kShow, "шрифт_стиль"_cp, w.ListFontStyle);
  // Calling an empty std::function throws std::bad_function_call, so the test is what makes the
  // callback optional.
  if (writeTypeColors) writeTypeColors(ini);
  // Kept apart from the other panel keys, after the type colours, because the order of these calls
  // is the stored order.
  ini.WriteInteger(kPanel, "выравнивание"_cp, w.PanelAlign);
  WriteColor(ini, kMenu, "фон"_cp, w.StripColor);
  WriteColor(ini, "Status", "фон"_cp, w.StatusColor);
  WriteColor(ini, kMenu, "шрифт_цвет"_cp, w.MenuFontColor);
}

}  // namespace dorvanel
