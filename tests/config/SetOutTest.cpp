// "Укажите выводимые данные": filled from the list's look, applied on "ОК"
// only, except the per-type colours, which change at once and stay.

#include "DialogFixture.h"

#include "BaseParams.h"
#include "ColorValue.h"
#include "DataColor.h"
#include "DataListBox.h"
#include "MemIni.h"
#include "ScriptText.h"
#include "SetOut.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

namespace dorvanel::test {
namespace {

// Puts a small database, a list widget and a look together for TSetOut::Setup, which runs the
// dialog. A test first queues its actions with WhenShown and then calls Run(). The look and the
// list receive the choices on "ОК", whereas the type colours live in the database's parameters,
// which is why they outlast a cancel.
class SetOutTest : public DialogTest {
 protected:
  SetOutTest() {
    // Types in order of first appearance: Beta, Alpha, Gamma.
    OpenRows({{{'B', "b1"}, {'A', "a1"}}, {{'C', "c1"}, {'A', "a2"}}});
    db_.Params().VisibleTypes = "A!";  // "!" is in the catalogue, not in the database
    db_.Params().TypeColors = std::make_shared<TDataColor>(TMemIni{}, Rows().Types());
    list_.setFont(QFont("Serif", 10));
    look_.DubleClickScript = "begin end.";
    look_.ShowTypeNames = false;
  }

  bool Run() { return TSetOut::Setup(db_, look_, list_, dialogs_, editor_, &window_); }
  // The actions receive a plain QDialog, so the cast is right only while the dialog being shown is
  // the TSetOut that Run() opened.
  static TSetOut& Out(QDialog& d) { return static_cast<TSetOut&>(d); }
  static QCheckBox* Box(QDialog& d, const char* caption) { return static_cast<QCheckBox*>(ButtonOf(d, caption)); }
  static void Select(QDialog& d, int row) {
    // The rectangle of an item is measured in the viewport, so the click goes there. It makes the
    // row current as a user's click would, which the colour buttons depend on.
    QListWidget* lb = Out(d).lb();
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(row)).center());
  }
  TArColor ColorsOf(const char* name) const { return db_.Params().TypeColors->ColorOfName(name); }

  TWindowConfig look_;
  QWidget list_;
};

TEST_F(SetOutTest, OpensWithTheDatabasesTypesAndTheListsLook) {
  WhenShown(
      [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Укажите выводимые данные"));
        QListWidget* lb = Out(d).lb();
        // Inside the lambda a failed ASSERT leaves the lambda alone, not the test. It still guards
        // the item() calls below from rows that do not exist.
        ASSERT_EQ(lb->count(), 3);
        const char* names[] = {"Beta", "Alpha", "Gamma"};
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(lb->item(i)->text(), names[i]);
          // VisibleTypes is "A!", so Alpha is the one ticked row; "!" has no field in the database
          // and therefore no line.
          EXPECT_EQ(lb->item(i)->checkState(), i == 1 ? Qt::Checked : Qt::Unchecked) << i;
        }
        EXPECT_EQ(Out(d).edDubleClickName()->text(), QString::fromUtf8("Показать подробней..."));
        EXPECT_FALSE(Box(d, "Подписи на 2 пункта меньше")->isEnabled());
        EXPECT_TRUE(Box(d, "3D")->isChecked());
        auto* size = d.findChild<QGroupBox*>();
        EXPECT_FALSE(size->isEnabled());
        for (QLineEdit* box : size->findChildren<QLineEdit*>()) {
          // The list has no size limits yet, and both an unlimited maximum and a minimum of zero
          // are shown as 0.
          EXPECT_EQ(box->text(), "0");
          EXPECT_EQ(box->maxLength(), 4);
        }
        // Smaller captions make sense only when captions are shown, so that box follows this one
        // at once, without waiting for "ОК".
        Click(d, "Показывать подписи");
        EXPECT_TRUE(Box(d, "Подписи на 2 пункта меньше")->isEnabled());
      },
      "Отмена");
  EXPECT_FALSE(Run());
}

TEST_F(SetOutTest, OkAppliesTheTickedTypesInListOrderAndDropsTypesNotInTheDatabase) {
  // Set before the dialog opens, because the ">>>" button starts the script editor from within it
  // and this is what happens there.
  inEditor_ = [](TfmEditScript& editor) {
    editor.ScriptText()->selectAll();
    QTest::keyClicks(editor.ScriptText(), "begin showmessage('x'); end.");
    editor.close();
  };
  WhenShown(
      [](QDialog& d) {
        QListWidget* lb = Out(d).lb();
        // Ticked from the bottom up on purpose: the result is still "BAC", the order of the list
        // and not of the clicks. Alpha was ticked from the start, and "!" drops out because it has
        // no line.
        lb->item(2)->setCheckState(Qt::Checked);
        lb->item(0)->setCheckState(Qt::Checked);
        Click(d, "3D");
        Click(d, "Показывать подписи");
        Click(d, "Подписи на 2 пункта меньше");
        Click(d, "Всплывающая подсказка постоянна");
        Out(d).edDubleClickName()->setText("Open");
        Click(d, ">>>");
      },
      "ОК");
  EXPECT_TRUE(Run());
  EXPECT_EQ(look_.VisibleTypes, "BAC");
  EXPECT_FALSE(look_.List3D);
  EXPECT_TRUE(look_.ShowTypeNames);
  EXPECT_TRUE(look_.SmallCaptions);
  // This box was on, so one click turns the setting off. HintAll is not touched and keeps its
  // value.
  EXPECT_FALSE(look_.HintConst);
  EXPECT_TRUE(look_.HintAll);
  EXPECT_EQ(look_.DubleClickCaption, "Open");
  EXPECT_EQ(look_.DubleClickScript, "begin showmessage('x'); end.");
}

TEST_F(SetOutTest, CancelChangesNothingButTheTypeColoursStay) {
  const TWindowConfig before = look_;
  // Read before the dialog changes them, since the colour dialogs are expected to start from these
  // old values.
  const TArColor alpha = ColorsOf("Alpha");
  // Taken one per colour dialog. The first goes to the click with no row selected and is lost, the
  // next two become Alpha's caption and text colours, and the background dialog finds none left
  // and counts as cancelled.
  dialogs_.colors = {0x0000FF, 0x00FF00, 0x123456};
  WhenShown(
      [](QDialog& d) {
        Out(d).lb()->item(0)->setCheckState(Qt::Checked);
        Click(d, "Цвет подписи...");  // nothing selected: the choice is dropped
        Select(d, 1);
        Click(d, "Цвет подписи...");
        Click(d, "Цвет текста...");
        Click(d, "Цвет фона...");
        Click(d, "3D");
        Out(d).edDubleClickName()->setText("Open");
      },
      nullptr);
  EXPECT_FALSE(Run());
  EXPECT_EQ(look_.VisibleTypes, before.VisibleTypes);
  EXPECT_EQ(look_.ListColor, before.ListColor);
  EXPECT_EQ(look_.List3D, before.List3D);
  EXPECT_EQ(look_.DubleClickCaption, before.DubleClickCaption);
  EXPECT_EQ(ColorsOf("Alpha").NameColor, 0x00FF00u);
  EXPECT_EQ(ColorsOf("Alpha").ValueColor, 0x123456u);
  // Beta is the first row and was ticked, yet not selected, so the colour dropped by the first
  // click must not end up there.
  EXPECT_EQ(ColorsOf("Beta").NameColor, kClWindowText);
  // Each colour dialog started from its swatch: the selected type's colour,
  // then the list's background (that last choice cancelled).
  EXPECT_EQ(dialogs_.colorPresets, (std::vector<std::uint32_t>{kClWindowText, alpha.NameColor, alpha.ValueColor, kClWindow}));
}

// Gamma gets a colour of its own first, so that the reset has something to undo. The dialog is
// then cancelled, and the colours have to be back at their defaults all the same.
TEST_F(SetOutTest, ResettingColoursIsImmediate) {
  db_.Params().TypeColors->SetNameColor("Gamma", 0xFF);
  WhenShown([](QDialog& d) { Click(d, "Сбросить цвета"); }, "Отмена");
  Run();
  EXPECT_EQ(ColorsOf("Gamma").NameColor, kClWindowText);
  EXPECT_EQ(ColorsOf("Gamma").ValueColor, kClWindowText);
}

TEST_F(SetOutTest, BackgroundAndFontAreTakenOnOk) {
  dialogs_.colors = {0x00C0FF};
  QFont chosen("Sans Serif", 12);
  chosen.setBold(true);
  chosen.setUnderline(true);
  dialogs_.fonts = {TFontChoice{chosen, 0x0000FF}};
  look_.ListFontColor = 0x008000;
  WhenShown(
      [](QDialog& d) {
        Click(d, "Цвет фона...");
        Click(d, "Шрифт...");
      },
      "ОК");
  EXPECT_TRUE(Run());
  ASSERT_EQ(dialogs_.fontPresets.size(), 1u);
  // The font offered is the one the list really uses, while the colour offered comes from the
  // look.
  EXPECT_EQ(dialogs_.fontPresets[0].Font, list_.font());
  EXPECT_EQ(dialogs_.fontPresets[0].Color, 0x008000u);
  EXPECT_EQ(look_.ListColor, 0x00C0FFu);
  EXPECT_EQ(look_.ListFontName, "Sans Serif");
  EXPECT_EQ(look_.ListFontSize, 12);
  // The style is a set of bits: 1 for bold and 4 for underline, together 5.
  EXPECT_EQ(look_.ListFontStyle, 1 | 4);
  EXPECT_EQ(look_.ListFontColor, 0x0000FFu);
}

TEST_F(SetOutTest, SizeLimitsAreWrittenBackUnchanged) {
  // Limits the width but not the height, so both meanings of a box are tried: 300 is a real limit,
  // and 0 in a maximum box stands for none and must come back as QWIDGETSIZE_MAX. Written back
  // literally, it would squeeze the list to no height.
  list_.setMaximumSize(300, QWIDGETSIZE_MAX);
  list_.setMinimumSize(0, 20);
  WhenShown(
      [](QDialog& d) {
        // The boxes come in the order maximum width, maximum height, minimum width, minimum
        // height.
        QList<QLineEdit*> boxes = d.findChild<QGroupBox*>()->findChildren<QLineEdit*>();
        ASSERT_EQ(boxes.size(), 4);
        EXPECT_EQ(boxes[0]->text(), "300");
        EXPECT_EQ(boxes[1]->text(), "0");
        EXPECT_EQ(boxes[3]->text(), "20");
        boxes[2]->setText("x1");  // not a number: back to 0
        EXPECT_EQ(boxes[2]->text(), "0");
      },
      "ОК");
  EXPECT_TRUE(Run());
  EXPECT_EQ(list_.maximumSize(), QSize(300, QWIDGETSIZE_MAX));
  EXPECT_EQ(list_.minimumSize(), QSize(0, 20));
}

// "A!" was visible before, but no type is left to tick. "ОК" writes what the list shows, so the
// old choice is replaced by an empty one, not kept.
TEST_F(SetOutTest, NoRowsListNoTypesAndOkEmptiesTheVisibleTypes) {
  OpenRows({});
  WhenShown([](QDialog& d) { EXPECT_EQ(Out(d).lb()->count(), 0); }, "ОК");
  EXPECT_TRUE(Run());
  EXPECT_EQ(look_.VisibleTypes, "");
}

// A field whose type the catalogue no longer has (its type was deleted) has
// no name to offer: no nameless line to tick, no code 0 among the shown types.
TEST_F(SetOutTest, ATypeMissingFromTheCatalogueIsNotOffered) {
  OpenRows({{{'B', "b1"}, {'Z', "z1"}}});
  WhenShown(
      [](QDialog& d) {
        QListWidget* lb = Out(d).lb();
        ASSERT_EQ(lb->count(), 1);
        EXPECT_EQ(lb->item(0)->text(), "Beta");
        lb->item(0)->setCheckState(Qt::Checked);
      },
      "ОК");
  EXPECT_TRUE(Run());
  // Alpha, visible before, has no field in the new rows either, so "B" is all that remains.
  EXPECT_EQ(look_.VisibleTypes, "B");
}

// 8 points are 8 * 96 / 72 = 10.67, rounded to 11 pixels; with a quarter added that is 13.75, and
// the fraction is cut off to give 13. The application has to exist before a font can be measured.
TEST(ListItemHeight, IsTheFontsPixelHeightAndAQuarter) {
  TestApp();
  QFont font("Sans Serif");
  font.setPointSize(8);  // 11 pixels at 96 dots per inch
  EXPECT_EQ(TDataListBox::ItemHeightFor(font), 13);
}

}  // namespace
}  // namespace dorvanel::test
