/*
 * Translates between the "s_" sections of a window configuration and TControlDesc records.
 * ReadControls settles a section's kind first, lets ReadField or ReadLabel take the keys of that
 * kind, and reads the shared keys itself. WriteControls clears the old control sections before
 * WriteControl fills the new ones. The key names are repeated as literals on both sides, so a key
 * renamed on one side only would read back as its default.
 */
#include "ControlDesc.h"

#include "ConfigValues.h"
#include "Cp1251.h"
#include "TextFold.h"

#include <optional>

namespace dorvanel {
namespace {

// Compares with the names KindName gives, exactly and with letter case, so reading and writing
// cannot disagree about them.
std::optional<TControlKind> KindOf(std::string_view name) {
  for (TControlKind kind : {TControlKind::Edit, TControlKind::Memo, TControlKind::Label})
    if (name == KindName(kind)) return kind;
  return std::nullopt;
}

void ReadField(const TMemIni& ini, const std::string& s, TControlDesc& c) {
  const bool edit = c.Kind == TControlKind::Edit;
  c.Ctl3D = ini.ReadBool(s, "3D", true);
  c.Mask = ini.ReadString(s, "маска"_cp, "");
  c.CaptionColor = ReadColor(ini, s, "надпись_шрифт_цвет"_cp, 0);
  c.FieldColor = ReadColor(ini, s, "поле_цвет"_cp, 0xFFFFFF);
  // The default size depends on the kind, since the initialisers in TControlDesc suit only an
  // input line. A stored 0 is below the lower bound and gives the default too.
  c.Height = ReadRange(ini, s, "поле_высота"_cp, edit ? 17 : 89, 1, kMaxCoordinate);
  c.Width = ReadRange(ini, s, "поле_ширина"_cp, edit ? 121 : 185, 1, kMaxCoordinate);
  if (edit) {
    c.SearchMode = ReadRange(ini, s, "PosStart", 1, 0, 2);
    c.LabelPosition = ReadRange(ini, s, "положение"_cp, 0, 0, 3);
  } else {
    c.ParentColor = ini.ReadBool(s, "ParentColor", false);
    c.ReadOnly = ini.ReadBool(s, "ReadOnly", false);
  }
}

void ReadLabel(const TMemIni& ini, const std::string& s, TControlDesc& c) {
  c.Link = ini.ReadBool(s, "надпись_активная"_cp, false);
  c.ScriptRun = ini.ReadBool(s, "ScriptRun", false);
  c.Script = ReadHexScript(ini, s, "Script", "");
  c.FontSize = ReadRange(ini, s, "шрифт_размер"_cp, 8, 1, kMaxFontSize);
  c.FontName = ini.ReadString(s, "шрифт_имя"_cp, "MS Sans Serif");
  c.FontCharset = ReadRange(ini, s, "шрифт_язык"_cp, 204, 0, 255);
  // Keeps the four style bits and drops the rest: a stored 19 becomes 3, bold and italic.
  c.FontStyle = ini.ReadInteger(s, "шрифт_стиль"_cp, 0) & 0x0F;
}

void WriteControl(TMemIni& ini, const std::string& s, const TControlDesc& c) {
  ini.WriteInteger(s, "anchors", c.Anchors);
  ini.WriteInteger(s, "X", c.X);
  ini.WriteInteger(s, "Y", c.Y);
  ini.WriteString(s, "тип"_cp, KindName(c.Kind));
  ini.WriteString(s, "надпись"_cp, Trim(c.Caption));
  WriteColor(ini, s, "шрифт_цвет"_cp, c.FontColor);
  // Only the keys that the kind's reader looks for are written; fields belonging to other kinds
  // are not stored.
  switch (c.Kind) {
    case TControlKind::Edit:
      WriteColor(ini, s, "надпись_шрифт_цвет"_cp, c.CaptionColor);
      WriteColor(ini, s, "поле_цвет"_cp, c.FieldColor);
      ini.WriteString(s, "маска"_cp, c.Mask);
      ini.WriteInteger(s, "поле_высота"_cp, c.Height);
      ini.WriteInteger(s, "поле_ширина"_cp, c.Width);
      ini.WriteBool(s, "3D", c.Ctl3D);
      ini.WriteInteger(s, "положение"_cp, c.LabelPosition);
      ini.WriteInteger(s, "PosStart", c.SearchMode);
      break;
    case TControlKind::Memo:
      WriteColor(ini, s, "надпись_шрифт_цвет"_cp, c.CaptionColor);
      ini.WriteBool(s, "ParentColor", c.ParentColor);
      WriteColor(ini, s, "поле_цвет"_cp, c.FieldColor);
      ini.WriteString(s, "маска"_cp, c.Mask);
      ini.WriteInteger(s, "поле_высота"_cp, c.Height);
      ini.WriteInteger(s, "поле_ширина"_cp, c.Width);
      ini.WriteBool(s, "ReadOnly", c.ReadOnly);
      ini.WriteBool(s, "3D", c.Ctl3D);
      break;
    case TControlKind::Label:
      ini.WriteBool(s, "надпись_активная"_cp, c.Link);
      ini.WriteBool(s, "ScriptRun", c.ScriptRun);
      // Hex keeps line breaks and other control bytes of the script out of the ini text.
      ini.WriteString(s, "Script", HexEncode(c.Script));
      ini.WriteInteger(s, "шрифт_стиль"_cp, c.FontStyle);
      ini.WriteInteger(s, "шрифт_размер"_cp, c.FontSize);
      ini.WriteString(s, "шрифт_имя"_cp, c.FontName);
      ini.WriteInteger(s, "шрифт_язык"_cp, c.FontCharset);
      break;
  }
}

bool IsControlSection(std::string_view name) { return name.substr(0, 2) == "s_"; }

}  // namespace

const char* KindName(TControlKind kind) {
  switch (kind) {
    case TControlKind::Edit: return "TFeditEx";
    case TControlKind::Memo: return "TFmemoEx";
    case TControlKind::Label: return "TFLabel";
  }
  return "";
}

std::vector<TControlDesc> ReadControls(const TMemIni& config) {
  std::vector<TControlDesc> controls;
  for (const std::string& s : config.SectionNames()) {
    if (!IsControlSection(s)) continue;
    std::optional<TControlKind> kind = KindOf(config.ReadString(s, "тип"_cp, ""));
    if (!kind) continue;
    // The reference stays valid because the vector grows only once per pass, here.
    TControlDesc& c = controls.emplace_back();
    // Must be set before ReadField, which picks its keys and default sizes by c.Kind.
    c.Kind = *kind;
    c.FontColor = ReadColor(config, s, "шрифт_цвет"_cp, 0);
    if (c.Kind == TControlKind::Label) ReadLabel(config, s, c);
    else ReadField(config, s, c);
    c.Caption = config.ReadString(s, "надпись"_cp, "");
    c.X = ReadRange(config, s, "X", 0, -kMaxCoordinate, kMaxCoordinate);
    c.Y = ReadRange(config, s, "Y", 0, -kMaxCoordinate, kMaxCoordinate);
    c.Anchors = ReadRange(config, s, "anchors", 3, 0, 15);
  }
  return controls;
}

// Sections that ReadControls skipped for an unknown kind are erased as well, and the rest are
// numbered without gaps: of s_0, s_1 (unknown) and s_2, the last is written back as s_1.
void WriteControls(TMemIni& config, const std::vector<TControlDesc>& controls) {
  // Letter case is ignored here, unlike when reading: a stale "S_0" would
  // otherwise take the keys of the new "s_0".
  for (const std::string& s : config.SectionNames())
    if (SameTextCi(s.substr(0, 2), "s_")) config.EraseSection(s);
  for (std::size_t k = 0; k < controls.size(); ++k)
    WriteControl(config, "s_" + std::to_string(k), controls[k]);
}

}  // namespace dorvanel
