// The stored form of the panel's controls, read and written without widgets.

#include "ControlDesc.h"

#include "IniText.h"

#include <gtest/gtest.h>

namespace dorvanel::test {
namespace {

// The controls are read in full before the first write, and they go back into the same ini.
// Whatever WriteControls leaves alone or fails to remove therefore shows up in the result. The
// text comes back as UTF-8 without CR, so it can be compared with the literals here.
std::string RoundTrip(const std::string& text) {
  TMemIni ini = Ini(text);
  WriteControls(ini, ReadControls(ini));
  return Readable(ini);
}

// Every section holds nothing but its type, so each value checked here is a default. Some defaults
// depend on the type: an input line is 17 by 121, an input-output field 89 by 185.
TEST(ControlDescTest, MissingKeysReadAsTheirDefaults) {
  std::vector<TControlDesc> c = ReadControls(Ini("[s_0]\nтип=TFeditEx\n[s_1]\nтип=TFmemoEx\n[s_2]\nтип=TFLabel\n"));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].Kind, TControlKind::Edit);
  EXPECT_EQ(c[0].SearchMode, 1);  // a new input line has 0, a stored one without the key 1
  EXPECT_EQ(c[0].Height, 17);
  EXPECT_EQ(c[0].Width, 121);
  EXPECT_EQ(c[0].Anchors, 3);
  EXPECT_EQ(c[0].FieldColor, 0xFFFFFFu);
  EXPECT_TRUE(c[0].Ctl3D);
  EXPECT_EQ(c[1].Height, 89);
  EXPECT_EQ(c[1].Width, 185);
  EXPECT_FALSE(c[1].ParentColor);
  EXPECT_EQ(c[2].FontName, "MS Sans Serif");
  EXPECT_EQ(c[2].FontSize, 8);
  EXPECT_EQ(c[2].FontCharset, 204);
  // Writing spells the defaults out, so one key in becomes fourteen keys out. Colours are written
  // in decimal: 0xFFFFFF appears as 16777215.
  EXPECT_EQ(RoundTrip("[s_0]\nтип=TFeditEx\n"),
            "[s_0]\nanchors=3\nX=0\nY=0\nтип=TFeditEx\nнадпись=\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
            "поле_цвет=16777215\nмаска=\nполе_высота=17\nполе_ширина=121\n3D=1\nположение=0\nPosStart=1\n\n");
}

// Each text is already in the written form, with the keys of its type in their order and a blank
// line at the end, so equality checks reading, writing and order at once. Many values differ from
// the defaults (anchors 5 instead of 3, height 20 instead of 17), because a key ignored on reading
// would come back as its default and go unnoticed. The negative colour must keep its sign.
TEST(ControlDescTest, EveryKeyComesBackInItsOrder) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"input line",
       "[s_0]\nanchors=5\nX=-3\nY=40\nтип=TFeditEx\nнадпись=Ф.И.О.\nшрифт_цвет=255\nнадпись_шрифт_цвет=-16777208\n"
       "поле_цвет=16777215\nмаска=\"*7\nполе_высота=20\nполе_ширина=130\n3D=0\nположение=2\nPosStart=2\n\n"},
      {"input-output field",
       "[s_0]\nanchors=7\nX=272\nY=24\nтип=TFmemoEx\nнадпись=Примечание\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
       "ParentColor=1\nполе_цвет=65280\nмаска=0\nполе_высота=76\nполе_ширина=185\nReadOnly=1\n3D=1\n\n"},
      {"label",
       "[s_0]\nanchors=3\nX=8\nY=8\nтип=TFLabel\nнадпись=Копировать\nшрифт_цвет=16711680\nнадпись_активная=1\n"
       "ScriptRun=1\nScript=626567696E20656E642E\nшрифт_стиль=5\nшрифт_размер=10\nшрифт_имя=MS Sans Serif\n"
       "шрифт_язык=204\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.text), c.text) << c.name;
}

// Only s_7 and s_9 become controls, and they turn into s_0 and s_1 in file order. S_1, the unknown
// type and the section without a type give none. Had one of them loaded, the field from s_9 would
// be written as s_2 and the check for that section would fail.
TEST(ControlDescTest, SectionsAreNumberedAnewAndOthersKept) {
  const std::string out = RoundTrip(
      "[Окно]\nвысота=400\n[s_7]\nтип=TFLabel\nнадпись=  padded  \n[S_1]\nтип=TFLabel\n[s_2]\nтип=TButton\n"
      "[s_3]\nнадпись=no type\n[s_9]\nтип=TFmemoEx\n");
  // Position 0 means the foreign section keeps its place ahead of the controls as well as its
  // content.
  EXPECT_EQ(out.find("[Окно]\nвысота=400\n\n"), 0u);
  EXPECT_NE(out.find("[s_0]\nanchors=3\nX=0\nY=0\nтип=TFLabel\nнадпись=padded\n"), std::string::npos);
  EXPECT_NE(out.find("[s_1]\nanchors=3\nX=0\nY=0\nтип=TFmemoEx\n"), std::string::npos);
  for (const char* gone : {"[S_1]", "[s_2]", "[s_3]", "[s_7]", "[s_9]", "TButton"})
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
}

// A damaged entry takes its default; the rest of the section still loads.
TEST(ControlDescTest, DamagedValuesTakeTheirDefaults) {
  // Two kinds of damage are covered. Some values are not whole numbers: 12abc must not be read as
  // 12, and an empty 3D must not count as off. Others are numbers out of range, such as the twenty
  // nines for Y, which exceed even 64 bits.
  struct Case {
    const char* key;
    const char* value;
    std::function<bool(const TControlDesc&)> holds;
  } cases[] = {
      {"X", "12abc", [](const TControlDesc& c) { return c.X == 0; }},
      {"Y", "99999999999999999999", [](const TControlDesc& c) { return c.Y == 0; }},
      {"поле_высота", "-5", [](const TControlDesc& c) { return c.Height == 17; }},
      {"поле_ширина", "4000000", [](const TControlDesc& c) { return c.Width == 121; }},
      {"anchors", "99", [](const TControlDesc& c) { return c.Anchors == 3; }},
      {"PosStart", "7", [](const TControlDesc& c) { return c.SearchMode == 1; }},
      {"положение", "-1", [](const TControlDesc& c) { return c.LabelPosition == 0; }},
      {"поле_цвет", "536870912", [](const TControlDesc& c) { return c.FieldColor == 0xFFFFFFu; }},
      {"шрифт_цвет", "blue", [](const TControlDesc& c) { return c.FontColor == 0u; }},
      {"3D", "", [](const TControlDesc& c) { return c.Ctl3D; }},
  };
  // The mask is empty by default, so the A can only come from the section itself. It shows that
  // the bad key next to it did not stop the load.
  for (const Case& c : cases) {
    std::vector<TControlDesc> read = ReadControls(
        Ini(std::string("[s_0]\nтип=TFeditEx\nмаска=A\n") + c.key + "=" + c.value + "\n"));
    ASSERT_EQ(read.size(), 1u) << c.key;
    EXPECT_TRUE(c.holds(read[0])) << c.key << "=" << c.value;
    EXPECT_EQ(read[0].Mask, "A") << c.key;
  }
  // These keys belong to labels and are not among those written for an input line, so they need a
  // section of their own type. The script 41424 has only hex digits but an odd number of them,
  // which leaves half a byte.
  struct LabelCase {
    const char* key;
    const char* value;
    std::function<bool(const TControlDesc&)> holds;
  } labels[] = {
      {"Script", "not hex", [](const TControlDesc& c) { return c.Script.empty(); }},
      {"Script", "41424", [](const TControlDesc& c) { return c.Script.empty(); }},
      {"шрифт_размер", "0", [](const TControlDesc& c) { return c.FontSize == 8; }},
      {"шрифт_язык", "1000", [](const TControlDesc& c) { return c.FontCharset == 204; }},
      {"шрифт_стиль", "17", [](const TControlDesc& c) { return c.FontStyle == 1; }},
  };
  for (const LabelCase& c : labels) {
    std::vector<TControlDesc> read =
        ReadControls(Ini(std::string("[s_0]\nтип=TFLabel\n") + c.key + "=" + c.value + "\n"));
    ASSERT_EQ(read.size(), 1u) << c.key;
    EXPECT_TRUE(c.holds(read[0])) << c.key << "=" << c.value;
  }
}

// In the last text the header lacks its closing bracket, so the type line below it belongs to no
// section. The control bytes are still valid UTF-8, which they must be, since Ini throws on text
// it cannot convert.
TEST(ControlDescTest, TextThatIsNoIniLoadsNothing) {
  for (const char* text : {"", "\x01\x02garbage", "s_0 тип=TFeditEx", "[s_0\nтип=TFeditEx\n"})
    EXPECT_TRUE(ReadControls(Ini(text)).empty()) << text;
}

}  // namespace
}  // namespace dorvanel::test
