// The field controls: caption placement, write back, the input line's
// description, the active label's look and the design-mode menus.

#include "PanelFixture.h"

#include "ColorValue.h"
#include "Cp1251Literal.h"
#include "EditResult.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace dorvanel::test {
namespace {

using FieldControlsTest = PanelTest;

// The caption is a separate widget placed in the panel's coordinates, so each expected point is
// worked out from the control's place (100, 80), its size of 121 by 17 and the gap of 3. On the
// right, for instance, x is 100 + 121 + 3 = 224, and a caption beside the control is centred on
// its height.
TEST_F(FieldControlsTest, CaptionSitsOnItsSideAndFollowsTheControl) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {100, 80});
  edit->SetCaption("Caption");
  QLabel* caption = edit->EditLabel();
  // Measured after SetCaption, since the label's size comes from its text and font. The expected
  // points use w and h and so hold with whatever font the machine has.
  const int w = caption->width(), h = caption->height();
  struct Case {
    int position;
    QPoint at;
  } cases[] = {
      {lpAbove, {100, 80 - h - 3}},
      {lpBelow, {100, 80 + 17 + 3}},
      {lpLeft, {100 - w - 3, 80 + (17 - h) / 2}},
      {lpRight, {100 + 121 + 3, 80 + (17 - h) / 2}},
  };
  // The order of the cases matters: the loop ends on lpRight, and the check of the unknown side
  // compares with cases[3].
  for (const Case& c : cases) {
    edit->SetLabelPosition(c.position);
    EXPECT_EQ(caption->pos(), c.at) << c.position;
  }
  edit->SetLabelPosition(7);  // no such side: the caption stays
  EXPECT_EQ(caption->pos(), cases[3].at);
  // Back to a known side first, so that the move can be checked alone: at y = 90 the caption
  // belongs at 90 - h - 3.
  edit->SetLabelPosition(lpAbove);
  edit->move(120, 90);
  EXPECT_EQ(caption->pos(), QPoint(120, 90 - h - 3));
  edit->hide();
  EXPECT_FALSE(caption->isVisible());
}

// Three lines of text are taller than the field's 17 pixels, so the centring term (17 - h) / 2
// turns negative. With h = 39 it is -11, and the caption starts at 80 - 11 = 69. Holding the
// offset at zero would break this.
TEST_F(FieldControlsTest, TallCaptionOnTheLeftStartsAboveTheControl) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {100, 80});
  edit->SetCaption("Tall\ncaption\nhere");
  edit->SetLabelPosition(lpLeft);
  EXPECT_LT(edit->EditLabel()->y(), edit->y());
}

TEST_F(FieldControlsTest, NewControlsHaveTheirKindsSizesAndSettings) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {10, 30});
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 60});
  EXPECT_EQ(edit->size(), QSize(121, 17));
  EXPECT_EQ(memo->size(), QSize(185, 89));
  EXPECT_EQ(edit->SearchMode(), 0);
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(edit->LabelSpacing(), 3);
  // The accessible name carries the caption given on creation, whose number is the control's index
  // in the panel, here 0.
  EXPECT_EQ(edit->accessibleName(), QString::fromUtf8("Новый_0"));
  edit->setFocus();
  QTest::keyClicks(edit, "ab");
  QTest::keyClick(edit, Qt::Key_Return);  // Enter searches, it breaks no line
  EXPECT_EQ(edit->Text(), "ab");
  QTest::keyClick(memo, Qt::Key_A);
  QTest::keyClick(memo, Qt::Key_Return);
  // Text() gives line breaks as "\r\n", although the Qt document itself knows only one break
  // character. The write back tests depend on this form.
  EXPECT_EQ(memo->Text(), "a\r\n");
}

// Row 0: A "alpha", B "two", B "lines", C "first\r\nsecond".
class WriteBackTest : public FieldControlsTest {
 protected:
  // The two rows differ on purpose. Row 0 has type B twice, to show how lines are shared out among
  // fields, and row 1 has no C, to show a field being added.
  WriteBackTest() {
    OpenRows({{{'A', "alpha"}, {'B', "two"}, {'B', "lines"}, {'C', "first\r\nsecond"}}, {{'A', "x"}}});
  }
  // Shows a row in a new memo: the values of the mask's types are joined, each followed by "\r\n",
  // and passed on with the row's number, which the write back needs later. Mask B on row 0 gives
  // "two\r\nlines\r\n", mask C on row 1 gives an empty text.
  TFmemoEx* Field(const std::string& mask, int row) {
    auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 30});
    memo->SetMask(mask);
    std::vector<std::string> values;
    Rows().ValuesOfTypes(row, mask, values);
    std::string text;
    for (const std::string& v : values) text += v + "\r\n";
    memo->ShowRow(text, row);
    return memo;
  }
  // "a=value;" per field, the type's short name first.
  std::string Values(int row) {
    // Fields are listed in the order the row stores them, so a comparison also notices a field
    // that was moved, added or dropped, not just a changed value.
    std::string out;
    for (FieldRef f : Rows().Row(row))
      out += Rows().Types().ShortNameOf(f.TypeCode) + "=" + std::string(f.Value) + ";";
    return out;
  }
  // A left click on the caption is what sends the memo's text back to the row. The point (2, 2) is
  // in the label's own coordinates.
  void ClickCaption(TFmemoEx* memo) { QTest::mouseClick(memo->EditLabel(), Qt::LeftButton, {}, {2, 2}); }
};

// The shown text ends in a line break that the stored value lacks, so a plain copy would lengthen
// "alpha" to "alpha\r\n". Mask B also needs its two lines returned to two fields, and C has to
// keep the break inside its single value.
TEST_F(WriteBackTest, UnchangedTextLeavesTheRowExactlyAsItWas) {
  for (const char* mask : {"A", "B", "C"}) {
    const std::string before = Values(0);
    TFmemoEx* memo = Field(mask, 0);
    ClickCaption(memo);
    EXPECT_EQ(Values(0), before) << mask;
  }
}

// With a mask of one type, the lines go to that type's fields in order. The last field takes
// whatever is left over, so "2", "3", "4" over two B fields gives b=2 and b=3\r\n4. When there are
// too few lines the remaining field stays in the row with an empty value. C has a single field,
// which therefore takes all its lines.
TEST_F(WriteBackTest, EditedTextGoesBackWithoutTheLastLineBreak) {
  struct Case {
    std::string mask, text, expected;
  } cases[] = {
      {"A", "omega\r\n", "a=omega;b=two;b=lines;c=first\r\nsecond;"},
      {"C", "one\r\ntwo\r\n", "a=alpha;b=two;b=lines;c=one\r\ntwo;"},
      {"B", "2\r\n3\r\n", "a=alpha;b=2;b=3;c=first\r\nsecond;"},
      {"B", "2\r\n3\r\n4\r\n", "a=alpha;b=2;b=3\r\n4;c=first\r\nsecond;"},
      {"B", "2\r\n", "a=alpha;b=2;b=;c=first\r\nsecond;"},
  };
  for (const Case& c : cases) {
    // The rows are built afresh for each case, because the case before has already changed row 0.
    OpenRows({{{'A', "alpha"}, {'B', "two"}, {'B', "lines"}, {'C', "first\r\nsecond"}}});
    TFmemoEx* memo = Field(c.mask, 0);
    memo->SetText(c.text);
    ClickCaption(memo);
    EXPECT_EQ(Values(0), c.expected) << c.mask << " " << c.text;
    // Removes this case's memo before the next pass replaces the rows it was showing.
    panel_->ClearControls();
  }
}

// Row 1 has no field of type C. A click with empty text must not create an empty one, while "note"
// adds a field after the existing A.
TEST_F(WriteBackTest, MissingTypeIsAddedOnlyForText) {
  TFmemoEx* memo = Field("C", 1);
  ClickCaption(memo);
  EXPECT_EQ(Values(1), "a=x;");
  memo->SetText("note\r\n");
  ClickCaption(memo);
  EXPECT_EQ(Values(1), "a=x;c=note;");
  // The folded form is filled in along with the value, in capitals, so the new field is complete
  // without the database being opened again.
  EXPECT_EQ(Rows().Row(1)[1].Folded, "NOTE");
}

TEST_F(WriteBackTest, NothingHappensWithoutMaskRowOrDatabase) {
  TFmemoEx* memo = Field("A", 0);
  // The text differs from the stored value, so a write back that slipped through would show up in
  // the comparison below.
  memo->SetText("changed");
  memo->SetMask("");
  ClickCaption(memo);
  memo->SetMask("AB");  // which line is which type is unknown
  ClickCaption(memo);
  memo->SetMask("A");
  // The database has rows 0 and 1, so 5 points past the end. The mask is valid again here, which
  // leaves the row number as the one obstacle.
  memo->SetEditIndex(5);
  ClickCaption(memo);
  EXPECT_EQ(Values(0), "a=alpha;b=two;b=lines;c=first\r\nsecond;");
  // The row is compared before this point because Values() reads through the open database. Index
  // 0 and mask "A" are both good again, so the last click meets nothing but the closed database;
  // the test passes if it simply returns.
  db_.Close();
  memo->SetEditIndex(0);
  ClickCaption(memo);  // no database: nothing to touch
}

// A field the store refuses, or a row that has gone, reaches the panel's
// owner, which tells the user; the row stays as it was.
TEST_F(WriteBackTest, AFailureGoesToThePanelsOwnerAndLeavesTheRow) {
  std::vector<std::string> reported;
  QObject::connect(panel_, &TPanelArea::WriteBackFailed, [&](const std::string& why) { reported.push_back(why); });
  TFmemoEx* memo = Field("B", 0);
  // The first line, "2", would be acceptable, but the second holds the control character 0x1F and
  // is refused. Row 0 must then keep both old values: a refusal of one field may not leave the
  // other half written.
  memo->SetText("2\r\n3\x1F\r\n");
  ClickCaption(memo);
  // Now the text is good and the row is missing, which has to give a different reason from the
  // first click.
  memo->SetEditIndex(5);
  memo->SetText("2\r\n");
  ClickCaption(memo);
  // Comparing the whole list also checks that each click reported once, in the order of the
  // clicks.
  EXPECT_EQ(reported, (std::vector<std::string>{RefusalText(EditResult::BadValue), RefusalText(EditResult::NoRow)}));
  EXPECT_EQ(Values(0), "a=alpha;b=two;b=lines;c=first\r\nsecond;");
}

// In design mode a press on a control selects it, but a press on the caption still writes the text
// back and leaves the selection empty.
TEST_F(WriteBackTest, CaptionStillWritesBackInDesignMode) {
  TFmemoEx* memo = Field("A", 0);
  panel_->SetEditMode(true);
  memo->SetText("omega");
  ClickCaption(memo);
  EXPECT_EQ(panel_->CurrentControl(), nullptr);
  EXPECT_EQ(Rows().Row(0)[0].Value, "omega");
}

// The description is put together from the caption, the search mode and the names of the mask's
// types. Mask "AC" becomes the lines Alpha and Gamma, looked up in the catalogue of the open
// database.
TEST_F(FieldControlsTest, InputLineDescribesWhatItSearches) {
  OpenRows({{{'A', "a"}}});
  auto* edit = Add<TFeditEx>(TScins::kEdit, {10, 30});
  edit->SetCaption("Name");
  edit->SetMask("AC");
  const std::string head = "При вводе данных в элемент \"Name\"\r\nпрограмма ищет слова\r\n"_cp;
  const std::string tail = "\r\n\r\nПоиск производится в полях:\r\nAlpha\r\nGamma\r\n"_cp;
  EXPECT_EQ(edit->Description(), head + "начинающиеся с введённых символов."_cp + tail);
  edit->SetSearchMode(1);
  EXPECT_EQ(edit->Description(), head + "cодержащие введённые символы."_cp + tail);
  edit->SetSearchMode(2);
  EXPECT_EQ(edit->Description(), head + "по маске."_cp + tail);
  // A mode outside 0 to 2 has no ending of its own, and the line break before the ending is left
  // out with it, which is why the expected text is not built from head.
  edit->SetSearchMode(9);
  EXPECT_EQ(edit->Description(), "При вводе данных в элемент \"Name\"\r\nпрограмма ищет слова"_cp + tail);
  edit->ContextMenu()->findChild<QAction*>("WhatIsIt")->trigger();
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].second, "Описание поля..."_cp);
}

// Colours keep red in the low byte, so 16711680 (0xFF0000) is blue, and style 4 is underline. The
// look is applied at the moment the link state changes, so a colour set afterwards survives a
// second SetLink(true).
TEST_F(FieldControlsTest, LinkChangesTheLookOnlyWhenItChanges) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 10});
  label->SetLink(true);
  EXPECT_EQ(label->FontColor(), 16711680u);
  EXPECT_EQ(label->FontStyle(), 4);
  label->SetFontColor(0);
  label->SetLink(true);  // no change, no new look
  EXPECT_EQ(label->FontColor(), 0u);
  // The hover colour 255, red, goes to the palette. No leave event follows, so SetLink(false) has
  // to restore the plain colour by itself.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(label, &enter);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), ResolveColor(255));
  label->SetLink(false);
  EXPECT_EQ(label->FontColor(), 0u);
  EXPECT_EQ(label->FontStyle(), 0);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), ResolveColor(0));
}

TEST_F(FieldControlsTest, ParentColorShowsThePanelsColour) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 30});
  memo->SetFieldColor(0x0000FF);
  // Set before the panel gets its colour, so the memo has to follow a later change. Its own colour
  // stays stored meanwhile, and the palette alone shows the panel's.
  memo->SetParentColor(true);
  panel_->SetColor(0x00FF00);
  EXPECT_EQ(memo->palette().color(QPalette::Base), ResolveColor(0x00FF00));
  EXPECT_EQ(memo->FieldColor(), 0x0000FFu);
  // Setting a field colour ends the following of the panel, even when the value equals the stored
  // one. Code that sets both must therefore set ParentColor last.
  memo->SetFieldColor(0x0000FF);
  EXPECT_FALSE(memo->ParentColor());
}

TEST_F(FieldControlsTest, ContextMenusOpenOnlyInDesignMode) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 10});
  auto* edit = Add<TFeditEx>(TScins::kEdit, {10, 40});
  // Visibility is read straight after sendEvent, so the menu has to open without blocking. It is
  // closed again so that the next check starts with no popup open.
  auto opens = [](QWidget* w, QMenu* menu) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, {2, 2}, w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &event);
    bool shown = menu->isVisible();
    menu->close();
    return shown;
  };
  EXPECT_FALSE(opens(label, label->ContextMenu()));
  // The input line is a scroll area, whose mouse and menu events arrive at its viewport, so the
  // event goes there and not to the control itself.
  EXPECT_FALSE(opens(edit->viewport(), edit->ContextMenu()));
  panel_->SetEditMode(true);
  EXPECT_TRUE(opens(label, label->ContextMenu()));
  EXPECT_TRUE(opens(edit->viewport(), edit->ContextMenu()));
}

// "Настроить..." is offered once the panel's owner opens the dialogs.
TEST_F(FieldControlsTest, SetupGoesToThePanelsOwner) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 30});
  auto* edit = memo->ContextMenu()->findChild<QMenu*>();
  QAction* setup = memo->ContextMenu()->findChild<QAction*>("Setup");
  edit->popup({0, 0});
  EXPECT_FALSE(setup->isEnabled());
  edit->close();
  std::vector<QWidget*> asked;
  QObject::connect(panel_, &TScins::ControlSetupRequested, [&](QWidget* w) { asked.push_back(w); });
  // The submenu is opened a second time because the state of "Setup" is checked as it stands after
  // an opening: disabled while nobody listens to the panel's signal, enabled once somebody does.
  edit->popup({0, 0});
  EXPECT_TRUE(setup->isEnabled());
  edit->close();
  setup->trigger();
  EXPECT_EQ(asked, std::vector<QWidget*>{memo});
}

TEST_F(FieldControlsTest, LabelsRestackBehindFieldsAndDeleteLeavesAtOnce) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 30});
  auto* first = Add<TFLabel>(TScins::kLabel, {10, 10});
  auto* second = Add<TFLabel>(TScins::kLabel, {10, 10});
  // A widget's index among its parent's children is its stacking position, and a higher index is
  // drawn in front.
  auto index = [&](QWidget* w) { return panel_->children().indexOf(w); };
  // The memo was created first and would normally lie below both labels, yet it stays in front of
  // them. Even BringToFront moves a label just above the other label and never over the memo.
  EXPECT_GT(index(memo), index(second));
  first->ContextMenu()->findChild<QAction*>("BringToFront")->trigger();
  EXPECT_GT(index(first), index(second));
  EXPECT_GT(index(memo), index(first));
  first->ContextMenu()->findChild<QAction*>("SendToBack")->trigger();
  EXPECT_LT(index(first), index(second));
  // The deleted label must leave the list at once, not when Qt gets round to destroying it. The
  // next control then gets index 2 and the caption "Новый_2"; a running counter would have said 3.
  second->ContextMenu()->findChild<QAction*>("Delete")->trigger();
  EXPECT_EQ(panel_->Components().size(), 2u);
  EXPECT_EQ(panel_->CreateControl(TScins::kLabel), 2);
  EXPECT_EQ(static_cast<TFLabel*>(panel_->Components()[2])->Caption(), "Новый_2"_cp);
}

}  // namespace
}  // namespace dorvanel::test
