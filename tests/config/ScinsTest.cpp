// The configuration panel: new controls, free types, the input lines the
// search reads, and its controls through a window configuration.

#include "PanelFixture.h"

#include "Cp1251Literal.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "core/IniText.h"

namespace dorvanel::test {
namespace {

using ScinsTest = PanelTest;

// CreateControl returns the new control's index in Components(), and the caption takes its number
// from that index, whatever the kind.
TEST_F(ScinsTest, NewControlsAreCaptionedByTheirIndexAtTheInsertionPoint) {
  TScins::SetInsertionPoint({30, 40});
  EXPECT_EQ(panel_->CreateControl(TScins::kEdit), 0);
  EXPECT_EQ(panel_->CreateControl(TScins::kMemo), 1);
  EXPECT_EQ(panel_->CreateControl(TScins::kLabel), 2);
  // An unknown kind gives -1 and adds nothing, as the count of three below confirms. A caller has
  // to check for it before using the result as an index.
  EXPECT_EQ(panel_->CreateControl(3), -1);
  ASSERT_EQ(panel_->Components().size(), 3u);
  EXPECT_EQ(static_cast<TFeditEx*>(panel_->Components()[0])->Caption(), "Новый_0"_cp);
  EXPECT_EQ(static_cast<TFmemoEx*>(panel_->Components()[1])->Caption(), "Новый_1"_cp);
  EXPECT_EQ(static_cast<TFLabel*>(panel_->Components()[2])->Caption(), "Новый_2"_cp);
  // All three share one place: creating a control does not move the insertion point on, nor does
  // it select the control.
  for (QWidget* c : panel_->Components()) EXPECT_EQ(c->pos(), QPoint(30, 40));
  EXPECT_EQ(panel_->CurrentControl(), nullptr);
}

// In design mode only a press on the panel's own surface marks where the
// next control goes, whatever the button.
TEST_F(ScinsTest, PressesOnTheSurfaceMarkTheInsertionPoint) {
  // Add() itself sets the insertion point to (10, 10), which is the value the first check expects
  // to find unchanged.
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 10});
  QTest::mouseClick(panel_, Qt::RightButton, {}, {50, 60});
  EXPECT_EQ(TScins::InsertionPoint(), QPoint(10, 10));  // not in design mode
  panel_->SetEditMode(true);
  QTest::mouseClick(panel_, Qt::RightButton, {}, {50, 60});
  EXPECT_EQ(TScins::InsertionPoint(), QPoint(50, 60));
  // The point (3, 3) is in the label's coordinates. A press on a control belongs to that control
  // and must not move the mark set on the surface.
  QTest::mouseClick(label, Qt::RightButton, {}, {3, 3});
  EXPECT_EQ(TScins::InsertionPoint(), QPoint(50, 60));
}

// With no fields in the database the whole catalogue is offered; once there are fields, the types
// in use are. From either set the masks of the input lines are taken away.
TEST_F(ScinsTest, SpaceTypsHoldsTheUsedTypesNoInputLineSearches) {
  EXPECT_EQ(panel_->SpaceTyps(), "");  // no database
  OpenRows({});
  // No field yet: every type of the catalogue, less those searched.
  std::string all = Rows().Types().AllNames();
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(panel_->SpaceTyps(), all);
  Add<TFeditEx>(TScins::kEdit, {0, 20})->SetMask(",");
  EXPECT_EQ(panel_->SpaceTyps().find("E-mail\r\n"), std::string::npos);
  // The line with mask "," has to go, or it would still claim "E-mail", the very type expected to
  // be left over below.
  panel_->ClearControls();
  // A, B, C and "," are in use, while "!" is in the catalogue alone. The input lines take A, B and
  // C, so "E-mail" remains and "Fax" does not appear.
  OpenRows({{{'A', "1"}, {'B', "2"}}, {{'C', "3"}, {',', "4"}}});
  Add<TFeditEx>(TScins::kEdit, {0, 20})->SetMask("AB");
  Add<TFeditEx>(TScins::kEdit, {0, 40})->SetMask("C");
  Add<TFmemoEx>(TScins::kMemo, {0, 60})->SetMask(",");  // fields do not take types
  EXPECT_EQ(panel_->SpaceTyps(), "E-mail\r\n");
}

// The lines come in the order in which the controls were created. The variable called second is
// created first, so its text "b" is expected at index 0.
TEST_F(ScinsTest, SearchReadsExactlyTheInputLinesInOwnershipOrder) {
  auto* second = Add<TFeditEx>(TScins::kEdit, {0, 20});
  Add<TFmemoEx>(TScins::kMemo, {0, 40})->SetText("memo");
  auto* first = Add<TFeditEx>(TScins::kEdit, {0, 60});
  second->SetText("b");
  second->SetMask("B");
  first->SetText("a");
  first->SetSearchMode(2);
  // Lowering a widget reorders the panel's children(), so a search that walked the children
  // instead of Components() would read the lines in another order.
  second->lower();  // stacking does not change the order
  std::vector<InputLine> lines = panel_->InputLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Text, "b");
  EXPECT_EQ(lines[0].Mask, "B");
  EXPECT_EQ(lines[1].SearchMode, 2);
  ASSERT_EQ(panel_->OutputFields().size(), 1u);
}

TEST_F(ScinsTest, SavedControlsListLabelsFirstAndKeepTheirStacking) {
  // The saved text is compared character by character, so the keys of each section stand here in
  // the order the panel writes them. Labels and fields alternate, to make the regrouping visible:
  // sections 1 and 3 are labels, 0 and 2 are fields.
  const std::string in =
      "[s_0]\nanchors=3\nX=8\nY=40\nтип=TFeditEx\nнадпись=Имя\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
      "поле_цвет=16777215\nмаска=AB\nполе_высота=17\nполе_ширина=121\n3D=1\nположение=0\nPosStart=0\n\n"
      "[s_1]\nanchors=3\nX=8\nY=8\nтип=TFLabel\nнадпись=Первая\nшрифт_цвет=0\nнадпись_активная=0\n"
      "ScriptRun=0\nScript=\nшрифт_стиль=0\nшрифт_размер=8\nшрифт_имя=MS Sans Serif\nшрифт_язык=204\n\n"
      "[s_2]\nanchors=7\nX=200\nY=24\nтип=TFmemoEx\nнадпись=Примечание\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
      "ParentColor=0\nполе_цвет=16777215\nмаска=C\nполе_высота=76\nполе_ширина=185\nReadOnly=0\n3D=1\n\n"
      "[s_3]\nanchors=3\nX=100\nY=8\nтип=TFLabel\nнадпись=Вторая\nшрифт_цвет=255\nнадпись_активная=1\n"
      "ScriptRun=1\nScript=626567696E20656E642E\nшрифт_стиль=5\nшрифт_размер=12\nшрифт_имя=No Such Font Here\n"
      "шрифт_язык=0\n\n";
  panel_->LoadControls(Ini(in));
  ASSERT_EQ(panel_->Components().size(), 4u);
  TMemIni out;
  panel_->SaveControls(out);
  const std::string saved = Readable(out);
  // Labels, then fields; each group in its stacking order, numbered anew.
  auto section = [&](const std::string& text, int from, int to) {
    // Cuts out the body between one section header and the next, or up to the end of the text for
    // the last one. The header is left out because the numbers change on saving. The 5 skipped
    // characters are "[s_0]", so this works for one-digit numbers.
    std::size_t a = text.find("[s_" + std::to_string(from) + "]");
    std::size_t b = text.find("[s_" + std::to_string(from + 1) + "]");
    return text.substr(a + 5, (b == std::string::npos ? text.size() : b) - a - 5 + 0 * to);
  };
  // The labels, read as 1 and 3, are written as 0 and 1; the fields, read as 0 and 2, follow as 2
  // and 3.
  EXPECT_EQ(section(saved, 0, 0), section(in, 1, 0));
  EXPECT_EQ(section(saved, 1, 0), section(in, 3, 0));
  EXPECT_EQ(section(saved, 2, 0), section(in, 0, 0));
  EXPECT_EQ(section(saved, 3, 0), section(in, 2, 0));
}

// Turning a label into a link sets blue and underline, and setting a field colour switches
// ParentColor off. The loader must therefore apply the stored colour and style after the link, and
// ParentColor after the field colour, or the file's values would be lost.
TEST_F(ScinsTest, StoredKeysOverrideWhatTheSettersChose) {
  panel_->SetColor(0x123456);
  panel_->LoadControls(Ini(
      "[s_0]\nтип=TFLabel\nнадпись_активная=1\nшрифт_цвет=0\nшрифт_стиль=1\n"
      "[s_1]\nтип=TFmemoEx\nполе_цвет=255\nParentColor=1\n"
      "[s_2]\nтип=TFeditEx\n"));
  auto* label = static_cast<TFLabel*>(panel_->Components()[0]);
  EXPECT_TRUE(label->Link());
  EXPECT_EQ(label->FontColor(), 0u);
  EXPECT_TRUE(label->font().bold());
  EXPECT_FALSE(label->font().underline());
  auto* memo = static_cast<TFmemoEx*>(panel_->Components()[1]);
  // The panel's 0x123456 keeps red in the low byte, hence red 0x56, green 0x34, blue 0x12.
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0x56, 0x34, 0x12));
  // A section without a stored search mode loads as 1, whereas an input line freshly created on
  // the panel starts with 0.
  EXPECT_EQ(static_cast<TFeditEx*>(panel_->Components()[2])->SearchMode(), 1);
}

// A configuration without any control section still empties the panel. The selection and its
// handles must go too, since they refer to a control that is being removed.
TEST_F(ScinsTest, LoadingReplacesEveryControlAndTheSelection) {
  panel_->SetEditMode(true);
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 10});
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  ASSERT_EQ(panel_->CurrentControl(), label);
  panel_->LoadControls(Ini("[Окно]\nвысота=1\n"));
  EXPECT_TRUE(panel_->Components().empty());
  EXPECT_EQ(panel_->CurrentControl(), nullptr);
  EXPECT_FALSE(panel_->HandlesVisible());
}

// Saving writes back the name and charset that were read, not those of the font Qt put in their
// place. Otherwise opening a configuration on another desktop would change it for good.
TEST_F(ScinsTest, FontNameTheDesktopLacksIsKeptAsRead) {
  panel_->LoadControls(Ini("[s_0]\nтип=TFLabel\nшрифт_имя=MS Sans Serif\nшрифт_язык=238\n"));
  TMemIni out;
  panel_->SaveControls(out);
  EXPECT_EQ(out.ReadString("s_0", "шрифт_имя"_cp, ""), "MS Sans Serif");
  EXPECT_EQ(out.ReadInteger("s_0", "шрифт_язык"_cp, 0), 238);
}

// The anchors are bits, as the results show: 1 left, 2 top, 4 right, 8 bottom. The panel grows by
// 40 and 20. With 7 the memo is held on both sides and widens from 185 to 225; with 6 the label
// moves from x 300 to 340; with 9 the other label moves from y 150 to 170.
TEST_F(ScinsTest, AnchoredControlsFollowThePanelsEdges) {
  panel_->LoadControls(Ini("[s_0]\nтип=TFmemoEx\nX=10\nY=10\nanchors=7\n[s_1]\nтип=TFLabel\nнадпись=Метка\nX=300\nY=10\nanchors=6\n"
                           "[s_2]\nтип=TFLabel\nX=10\nY=150\nanchors=9\n"));
  panel_->SetEditMode(true);
  // Selects the right-hand label, so that its handles are on show when the resize moves it. The
  // top left handle sits 2 pixels outside the label's corner.
  QTest::mouseClick(panel_->Components()[1], Qt::LeftButton, {}, {2, 2});
  panel_->resize(440, 220);
  EXPECT_EQ(panel_->Components()[0]->geometry(), QRect(10, 10, 225, 89));
  EXPECT_EQ(panel_->Handle(TFormDsg::hTopLeft)->pos(), QPoint(338, 8));  // the handles follow
  EXPECT_EQ(panel_->Components()[1]->pos(), QPoint(340, 10));
  EXPECT_EQ(panel_->Components()[2]->pos(), QPoint(10, 170));
}

// Aligning the panel to the left makes it narrower than a stretched field;
// aligned to the bottom again, the field has its width back.
TEST_F(ScinsTest, AStretchedControlGetsItsSizeBackWhenThePanelGrowsAgain) {
  panel_->LoadControls(Ini("[s_0]\nтип=TFmemoEx\nX=10\nY=10\nanchors=7\n"));
  QWidget* memo = panel_->Components()[0];
  // The panel loses 300 pixels, which would leave the memo at 185 - 300 = -115, so the width stops
  // at 1.
  panel_->resize(100, 200);
  EXPECT_EQ(memo->width(), 1);
  // The width is worked out from the starting geometry, not from the current one. Adding 300 to
  // the clamped width would give 301 instead of 185.
  panel_->resize(400, 200);
  EXPECT_EQ(memo->geometry(), QRect(10, 10, 185, 89));
  // A geometry set from outside becomes the new base together with the panel's size at that
  // moment: 100 wide at 400, hence 150 at 450.
  memo->setGeometry(20, 10, 100, 89);  // the designer's resize: a new starting point
  panel_->resize(450, 200);
  EXPECT_EQ(memo->geometry(), QRect(20, 10, 150, 89));
}

}  // namespace
}  // namespace dorvanel::test
