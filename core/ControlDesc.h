#pragma once
// A control of the configuration panel as its window configuration stores
// it: one section "s_" + k per control. The panel builds its controls from
// these descriptions and describes them back, so the stored form is read and
// written here, without widgets.

#include "Cp1251Literal.h"
#include "MemIni.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvanel {

// The stored class names ("тип"): input line, input-output field, label.
enum class TControlKind { Edit, Memo, Label };

struct TControlDesc {
  TControlKind Kind = TControlKind::Label;
  int Anchors = 3;  // 1 left, 2 top, 4 right, 8 bottom
  int X = 0, Y = 0;
  std::string Caption;
  std::uint32_t FontColor = 0;
  // Input lines and input-output fields.
  std::uint32_t CaptionColor = 0;
  std::uint32_t FieldColor = 0xFFFFFF;
  std::string Mask;
  int Height = 17, Width = 121;  // an input-output field's are 89 and 185
  bool Ctl3D = true;
  int LabelPosition = 0;  // input line only; 0 above, 1 below, 2 left, 3 right
  int SearchMode = 1;     // input line only ("PosStart")
  bool ParentColor = false;  // input-output field only
  bool ReadOnly = false;     // input-output field only
  // Labels.
  bool Link = false;
  bool ScriptRun = false;
  std::string Script;
  int FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  int FontSize = 8;
  std::string FontName = "MS Sans Serif";
  int FontCharset = 204;
};

const char* KindName(TControlKind kind);  // "TFeditEx", "TFmemoEx", "TFLabel"

// The controls of the sections whose name starts with "s_" (letter case
// counts), in section order. A section without a known "тип" is skipped; a
// missing or damaged value takes its default.
std::vector<TControlDesc> ReadControls(const TMemIni& config);

// Replaces the control sections by `controls`, numbered from 0 in order.
void WriteControls(TMemIni& config, const std::vector<TControlDesc>& controls);

}  // namespace dorvanel
