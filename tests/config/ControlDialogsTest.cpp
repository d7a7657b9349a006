// The settings dialogs of the panel's controls: filled from the control,
// applied to it on "ОК" only, with the samples following the choices.

#include "DialogFixture.h"

#include "ColorValue.h"
#include "Cp1251Literal.h"
#include "ControlSetup.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "ScriptText.h"
#include "SetForm.h"
#include "SetLabel.h"
#include "SetMemoForm.h"
#include "SetOut.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace dorvanel::test {
namespace {

// Drives the settings dialogs the way a user would and checks both what a dialog shows and what
// the control keeps afterwards. A test usually puts controls on the panel, hands its steps to
// WhenShown and then calls Setup, which runs those steps synchronously through the fake Exec.
// WhenShown therefore has to come before Setup, and expectations on the control after it. Colour
// and font dialogs answer from the queues in dialogs_, so those are filled beforehand in the order
// in which the steps open them.
class ControlDialogsTest : public DialogTest {
 protected:
  ControlDialogsTest() {
    // Two multi-line types: Gamma and Delta.
    WriteCatalog(SmallCatalog() + TypeRecord('D', "Delta", "d", '2'));
    // The rows use types A to D only. Other catalogue types, such as Fax and E-mail, are therefore
    // not offered until a test reopens the rows.
    OpenRows({{{'A', "a"}, {'B', "b"}}, {{'C', "c"}, {'D', "d"}}});
  }

  // Returns only after the dialog has closed, so the control can be checked on the next line.
  void Setup(QWidget& control) { SetupControl(control, dialogs_, editor_); }
  // Finds a button by object name where ButtonOf goes by caption. The ASSERT leaves this helper
  // only: after a missing button the test is marked failed, but the remaining steps still run.
  static void ClickNamed(QDialog& d, const char* objectName) {
    auto* button = d.findChild<QPushButton*>(objectName);
    ASSERT_TRUE(button) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Gives the items in list order with the tick appended, so one comparison covers which types are
  // offered, their order and their state: a ticked Gamma reads "Gamma+".
  static QStringList Offered(QListWidget* lb) {
    QStringList items;
    for (int i = 0; i < lb->count(); ++i)
      items << lb->item(i)->text() + (lb->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return items;
  }
  // Selecting everything first makes the typed keys replace the old text. Real key events go
  // through the same path as a user's typing, which setText would bypass.
  static void Retype(QLineEdit* box, const char* text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Reads the palette, not painted pixels, so it tells which colour the sample was given.
  static QColor Shown(QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); }
};

// --- Input line -------------------------------------------------------------------

TEST_F(ControlDialogsTest, InputLineIsOfferedItsOwnTypesThenTheFreeOnes) {
  auto* first = Add<TFeditEx>(TScins::kEdit, {10, 20});
  first->SetMask("AB");
  auto* second = Add<TFeditEx>(TScins::kEdit, {10, 60});
  // Alpha and Beta already belong to the first line, so the second is offered its own Gamma,
  // ticked, and then only Delta, which no control has taken.
  second->SetMask("C");
  second->SetSearchMode(1);
  second->SetLabelPosition(lpRight);
  second->SetCtl3D(false);
  WhenShown(
      [](QDialog& d) {
        // The cast is unchecked. It holds because Setup opens a TSetForm for a TFeditEx; steps
        // meant for another control's dialog must not use it.
        auto& dialog = static_cast<TSetForm&>(d);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Настройка"));
        EXPECT_EQ(Offered(dialog.lb()), QStringList({"Gamma+", "Delta-"}));
        EXPECT_EQ(dialog.ed()->text(), QString::fromUtf8("Новый_1"));
        EXPECT_TRUE(ButtonOf(d, "Содержащие введённые символы")->isChecked());
        EXPECT_TRUE(ButtonOf(d, "Справа")->isChecked());
        EXPECT_FALSE(ButtonOf(d, "3D")->isChecked());
        EXPECT_EQ(dialog.e1()->text(), QString::fromUtf8("Проверим"));
        EXPECT_TRUE(dialog.e1()->isReadOnly());
      },
      "Отмена");
  Setup(*second);
  EXPECT_EQ(dialogs_.execs, 1);
}

TEST_F(ControlDialogsTest, InputLineShowsTheWholeMaskConventionWithoutScrolling) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {10, 20});
  WhenShown(
      [](QDialog& d) {
        QPlainTextEdit* help = nullptr;
        for (auto* text : d.findChildren<QPlainTextEdit*>())
          if (text->accessibleName() == QString::fromUtf8("Соглашение о маске")) help = text;
        ASSERT_TRUE(help);
        // A scroll range of zero means that the whole text fits. The figure is meaningful because
        // Exec waits until the window is exposed before it runs the steps.
        EXPECT_EQ(help->verticalScrollBar()->maximum(), 0);
      },
      "Отмена");
  Setup(*edit);
}

TEST_F(ControlDialogsTest, InputLineTakesTheChoicesOnOk) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {100, 60});
  edit->SetMask("B");
  // Each colour button takes the next entry, so the clicks below must keep this order. The low
  // byte is red and the high byte blue: 0x00FFFF is expected on the sample as QColor(255, 255, 0).
  dialogs_.colors = {0x0000FF, 0x00FFFF, 0x00FF00};  // caption, background, text
  WhenShown(
      [](QDialog& d) {
        auto& dialog = static_cast<TSetForm&>(d);
        EXPECT_EQ(Offered(dialog.lb()), QStringList({"Beta+", "Alpha-", "Gamma-", "Delta-"}));
        dialog.lb()->item(0)->setCheckState(Qt::Unchecked);
        // Delta is ticked before Alpha on purpose: the mask follows the order of the list, not of
        // the clicks, so the result is "AD" and not "DA".
        dialog.lb()->item(3)->setCheckState(Qt::Checked);
        dialog.lb()->item(1)->setCheckState(Qt::Checked);
        Retype(dialog.ed(), "Name");
        Click(d, "Слева");
        Click(d, "По маске");
        ClickNamed(d, "CaptionColor");
        EXPECT_EQ(Shown(dialog.e1(), QPalette::Text), ResolveColor(0));  // the caption's colour is not on the sample
        Click(d, "Цвет фона...");
        ClickNamed(d, "FontColor");
        // The box starts ticked, so this one click turns the 3D look off, and the sample loses its
        // frame before OK is pressed.
        Click(d, "3D");
        EXPECT_EQ(Shown(dialog.e1(), QPalette::Base), QColor(255, 255, 0));
        EXPECT_EQ(Shown(dialog.e1(), QPalette::Text), QColor(0, 255, 0));
        EXPECT_FALSE(dialog.e1()->hasFrame());
      },
      "ОК");
  Setup(*edit);
  EXPECT_EQ(edit->Mask(), "AD");
  EXPECT_EQ(edit->Caption(), "Name");
  EXPECT_EQ(edit->LabelPosition(), lpLeft);
  EXPECT_LT(edit->EditLabel()->x(), edit->x());  // the caption moved at once
  EXPECT_EQ(edit->SearchMode(), 2);
  EXPECT_EQ(edit->CaptionColor(), 0x0000FFu);
  EXPECT_EQ(edit->FieldColor(), 0x00FFFFu);
  EXPECT_EQ(edit->FontColor(), 0x00FF00u);
  EXPECT_FALSE(edit->Ctl3D());
}

TEST_F(ControlDialogsTest, InputLineCancelledOrClosedKeepsEverything) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {100, 60});
  edit->SetMask("B");
  // A null finish closes the window instead of pressing a button. The cast is needed because a
  // braced list in a range-for must have elements of one type.
  for (const char* finish : {"Отмена", static_cast<const char*>(nullptr)}) {
    // Refilled on each pass, because the first pass uses up the answer. With an empty queue the
    // colour dialog would count as cancelled, and the second pass would no longer test a chosen
    // colour.
    dialogs_.colors = {0x0000FF};
    WhenShown(
        [](QDialog& d) {
          auto& dialog = static_cast<TSetForm&>(d);
          dialog.lb()->item(0)->setCheckState(Qt::Unchecked);
          Retype(dialog.ed(), "Name");
          Click(d, "По маске");
          Click(d, "Цвет фона...");
        },
        finish);
    Setup(*edit);
    EXPECT_EQ(edit->Mask(), "B");
    EXPECT_EQ(edit->Caption(), "Новый_0"_cp);
    EXPECT_EQ(edit->SearchMode(), 0);
    EXPECT_EQ(edit->FieldColor(), 0xFFFFFFu);
  }
}

// Without fields yet, every type of the catalogue is free.
TEST_F(ControlDialogsTest, InputLineWithoutRowsIsOfferedEveryTypeAndMayBeEmptied) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {100, 60});
  // Each character of a mask stands for one type, here Alpha and Fax. Both head the list although
  // Beta precedes Fax in the catalogue, so items 0 and 1 are the ticked ones.
  edit->SetMask("A!");
  OpenRows({});
  WhenShown(
      [](QDialog& d) {
        auto& dialog = static_cast<TSetForm&>(d);
        EXPECT_EQ(Offered(dialog.lb()), QStringList({"Alpha+", "Fax+", "Beta-", "Gamma-", "E-mail-", "Delta-"}));
        for (int i = 0; i < 2; ++i) dialog.lb()->item(i)->setCheckState(Qt::Unchecked);
      },
      "ОК");
  Setup(*edit);
  EXPECT_EQ(edit->Mask(), "");
}

// --- Input-output field ---------------------------------------------------------------

TEST_F(ControlDialogsTest, InputOutputFieldIsRefusedWithoutMultiLineTypes) {
  // The last argument is '1' here and '2' for the multi-line Delta, so this catalogue leaves the
  // field nothing to show.
  WriteCatalog(TypeRecord('A', "Alpha", "a", '1'));
  OpenRows({{{'A', "a"}}});
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  Setup(*memo);
  // The refusal comes before any dialog: one message box and no Exec.
  EXPECT_EQ(dialogs_.execs, 0);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].first, "В базе данных нет полей которые можно вывести в поле ввода-вывода"_cp);
  EXPECT_EQ(messages_.boxes[0].second, "Невозможно дабавление"_cp);
}

TEST_F(ControlDialogsTest, InputOutputFieldOfAnotherTypeOpensOnTheFirstMultiLineType) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  // Alpha is not multi-line and so has no button in the dialog. The choice falls on id 0, Gamma,
  // and OK writes "C" even though nothing was clicked.
  memo->SetMask("A");
  WhenShown(
      [](QDialog& d) {
        QButtonGroup* types = static_cast<TSetMemoForm&>(d).Types();
        // Stops the steps if a button is missing, since button(0) and button(1) would then be
        // null. The dialog is still finished with OK.
        ASSERT_EQ(types->buttons().size(), 2);
        EXPECT_EQ(types->button(0)->text(), "Gamma");
        EXPECT_EQ(types->button(1)->text(), "Delta");
        EXPECT_EQ(types->checkedId(), 0);
      },
      "ОК");
  Setup(*memo);
  EXPECT_EQ(memo->Mask(), "C");
}

// The text colour chosen shows on the sample only when it has a text.
TEST_F(ControlDialogsTest, InputOutputFieldSampleHasATextToShowTheTextColour) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  WhenShown([](QDialog& d) { EXPECT_FALSE(static_cast<TSetMemoForm&>(d).Memo1()->toPlainText().trimmed().isEmpty()); },
            "Отмена");
  Setup(*memo);
}

TEST_F(ControlDialogsTest, InputOutputFieldTakesTheChoicesOnOk) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetMask("C");
  // The sides are bits: left 1, top 2, right 4, bottom 8. This value ticks all but the right one.
  memo->SetAnchors(1 | 2 | 8);
  dialogs_.colors = {0x0000FF, 0x00FF00, 0xFF0000};  // caption, text, field
  WhenShown(
      [](QDialog& d) {
        auto& dialog = static_cast<TSetMemoForm&>(d);
        EXPECT_EQ(dialog.Types()->checkedId(), 0);
        for (const char* side : {"Левую", "Верхнию", "Нижнию"}) EXPECT_TRUE(ButtonOf(d, side)->isChecked()) << side;
        EXPECT_FALSE(ButtonOf(d, "Правую")->isChecked());
        Retype(dialog.ed(), "Notes");
        // The sample caption follows the typing, before OK.
        EXPECT_EQ(dialog.lcap()->text(), "Notes");
        Click(d, "Delta");
        ClickNamed(d, "CaptionColor");
        ClickNamed(d, "FontColor");
        Click(d, "Цвет поля");
        EXPECT_EQ(Shown(dialog.Memo1(), QPalette::Text), QColor(0, 255, 0));
        EXPECT_EQ(Shown(dialog.Memo1(), QPalette::Base), QColor(0, 0, 255));
        Click(d, "Только для чтения.");
        Click(d, "3D");
        // Each click toggles: left and top go off, right comes on and bottom is left alone, so
        // 1+2+8 becomes 4+8.
        for (const char* side : {"Левую", "Верхнию", "Правую"}) Click(d, side);
      },
      "ОК");
  Setup(*memo);
  EXPECT_EQ(memo->Mask(), "D");
  EXPECT_EQ(memo->Caption(), "Notes");
  EXPECT_EQ(memo->CaptionColor(), 0x0000FFu);
  EXPECT_EQ(memo->FontColor(), 0x00FF00u);
  EXPECT_EQ(memo->FieldColor(), 0xFF0000u);
  EXPECT_FALSE(memo->ParentColor());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_FALSE(memo->Ctl3D());
  EXPECT_EQ(memo->Anchors(), 4 | 8);
}

TEST_F(ControlDialogsTest, InputOutputFieldWithAllSidesUntickedHasNoAnchors) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetAnchors(15);
  WhenShown([](QDialog& d) {
    for (const char* side : {"Левую", "Верхнию", "Правую", "Нижнию"}) Click(d, side);
  }, "ОК");
  Setup(*memo);
  EXPECT_EQ(memo->Anchors(), 0);
}

TEST_F(ControlDialogsTest, InputOutputFieldFollowingThePanelGetsItsColourFixedWhenConfirmedUnchanged) {
  panel_->SetColor(0x00C0C0);
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetMask("C");
  memo->SetFieldColor(0xFFFFFF);
  memo->SetParentColor(true);
  // The box opens unticked although the field follows the panel. OK then takes the box at its
  // word: following ends, and the panel's current colour becomes the field's own, not the 0xFFFFFF
  // set earlier.
  WhenShown([](QDialog& d) { EXPECT_FALSE(ButtonOf(d, "Цвет фона")->isChecked()); }, "ОК");
  Setup(*memo);
  EXPECT_FALSE(memo->ParentColor());
  EXPECT_EQ(memo->FieldColor(), 0x00C0C0u);
  // Recolouring the panel shows that the field has really been detached and did not merely happen
  // to match.
  panel_->SetColor(0x0000FF);
  EXPECT_EQ(memo->FieldColor(), 0x00C0C0u);
}

TEST_F(ControlDialogsTest, InputOutputFieldTickedToFollowThePanel) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetFieldColor(0x123456);
  WhenShown([](QDialog& d) { Click(d, "Цвет фона"); }, "ОК");
  Setup(*memo);
  EXPECT_TRUE(memo->ParentColor());
}

TEST_F(ControlDialogsTest, RestoringColoursLeavesTheTextColourThatOkApplies) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetFieldColor(0x123456);
  memo->SetFontColor(0x0000FF);
  WhenShown(
      [](QDialog& d) {
        auto& dialog = static_cast<TSetMemoForm&>(d);
        Click(d, "Цвет фона");
        // Restoring unticks the box and resets both colours of the sample. OK then applies the
        // window colour to the field, while the text keeps its 0x0000FF.
        Click(d, "Восстановить цвета");
        EXPECT_FALSE(ButtonOf(d, "Цвет фона")->isChecked());
        EXPECT_EQ(Shown(dialog.Memo1(), QPalette::Base), ResolveColor(kClWindow));
        EXPECT_EQ(Shown(dialog.Memo1(), QPalette::Text), ResolveColor(kClWindowText));
      },
      "ОК");
  Setup(*memo);
  EXPECT_FALSE(memo->ParentColor());
  EXPECT_EQ(memo->FieldColor(), kClWindow);
  EXPECT_EQ(memo->FontColor(), 0x0000FFu);
}

TEST_F(ControlDialogsTest, InputOutputFieldCancelledKeepsEverything) {
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 20});
  memo->SetMask("C");
  WhenShown(
      [](QDialog& d) {
        Retype(static_cast<TSetMemoForm&>(d).ed(), "Notes");
        Click(d, "Delta");
        Click(d, "Левую");
        Click(d, "Цвет фона");
      },
      "Отмена");
  Setup(*memo);
  EXPECT_EQ(memo->Mask(), "C");
  EXPECT_EQ(memo->Caption(), "Новый_0"_cp);
  // 3 is left and top. Had the click on the left side been applied, 2 would remain.
  EXPECT_EQ(memo->Anchors(), 3);
  EXPECT_FALSE(memo->ParentColor());
}

// --- Active label -------------------------------------------------------------------------

TEST_F(ControlDialogsTest, LabelFontChosenWinsOverTheLinkLook) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 20});
  QFont bold("Serif", 11);
  bold.setBold(true);
  dialogs_.fonts = {TFontChoice{bold, 0x0000FF}};
  WhenShown(
      [](QDialog& d) {
        // The font is chosen before the label is made active, so the second click would expose a
        // link look that overwrites the choice.
        Click(d, "Шрифт...");
        EXPECT_EQ(static_cast<TSetLabel&>(d).ed()->font().family(), "Serif");
        Click(d, "Активная надпись");
      },
      "ОК");
  Setup(*label);
  ASSERT_EQ(dialogs_.fontPresets.size(), 1u);
  // The preset is recorded before the answer is given, so it shows that the font dialog started
  // from the label's black.
  EXPECT_EQ(dialogs_.fontPresets[0].Color, 0u);
  EXPECT_TRUE(label->Link());
  EXPECT_EQ(label->FontColor(), 0x0000FFu);
  // Style 1 is bold alone, with no underline added by the link.
  EXPECT_EQ(label->FontStyle(), 1);
  EXPECT_EQ(label->FontName(), "Serif");
  EXPECT_EQ(label->FontSize(), 11);
}

TEST_F(ControlDialogsTest, LabelMadeActiveWithoutAFontKeepsItsBlackPlainText) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 20});
  WhenShown([](QDialog& d) { Click(d, "Активная надпись"); }, "ОК");
  Setup(*label);
  EXPECT_TRUE(label->Link());
  EXPECT_EQ(label->FontColor(), 0u);
  EXPECT_EQ(label->FontStyle(), 0);
}

TEST_F(ControlDialogsTest, LabelScriptControlsFollowTheActiveBox) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 20});
  WhenShown(
      [](QDialog& d) {
        QAbstractButton* run = ButtonOf(d, "Выполнить сценарий");
        QAbstractButton* edit = ButtonOf(d, ">>> Изменить сценарий");
        EXPECT_FALSE(run->isEnabled());
        // The edit button starts enabled even on a label that is not active. It goes grey only
        // once the box has been ticked and unticked again.
        EXPECT_TRUE(edit->isEnabled());
        Click(d, "Активная надпись");
        EXPECT_TRUE(run->isEnabled());
        Click(d, "Активная надпись");
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(edit->isEnabled());
      },
      "Отмена");
  Setup(*label);
  // On an active label the run box is enabled from the start, without a click on the active box.
  label->SetLink(true);
  WhenShown([](QDialog& d) { EXPECT_TRUE(ButtonOf(d, "Выполнить сценарий")->isEnabled()); }, "Отмена");
  Setup(*label);
}

TEST_F(ControlDialogsTest, LabelScriptIsTakenFromTheEditorOnOkOnly) {
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 20});
  label->SetLink(true);
  label->SetScript("begin end.");
  QString shown;
  // Runs in a nested Exec when the dialog opens the script editor. Moving the cursor to the end
  // makes the typed text an addition to the script.
  inEditor_ = [&shown](TfmEditScript& editor) {
    shown = editor.ScriptText()->toPlainText();
    editor.ScriptText()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.ScriptText(), "//x");
    editor.close();
  };
  // Cancel has to come first: the second pass then finds "begin end." in the editor only if the
  // cancelled edit was dropped. A run tick kept from the first pass would likewise be switched off
  // by the second click.
  for (const char* finish : {"Отмена", "ОК"}) {
    WhenShown(
        [](QDialog& d) {
          Click(d, "Выполнить сценарий");
          Click(d, ">>> Изменить сценарий");
        },
        finish);
    Setup(*label);
    EXPECT_EQ(shown, "begin end.");
  }
  EXPECT_EQ(label->Script(), "begin end.//x");
  EXPECT_TRUE(label->ScriptRun());
}

// --- Screen readers ------------------------------------------------------------------------

TEST_F(ControlDialogsTest, EveryPartOfEveryDialogTheUserActsOnHasAName) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {10, 20});
  auto* memo = Add<TFmemoEx>(TScins::kMemo, {10, 60});
  auto* label = Add<TFLabel>(TScins::kLabel, {10, 90});
  QStringList seen;
  int parts = 0;
  // Set directly, because WhenShown would divert the script editor to inEditor_ and leave it
  // unchecked. No button is pressed, so the dialogs end as cancelled.
  dialogs_.onExec = [&seen, &parts](QDialog& d) {
    seen << d.metaObject()->className();
    for (QWidget* w : d.findChildren<QWidget*>()) {
      const bool actedOn = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractScrollArea*>(w);
      // Parts hidden within the dialog are skipped, as a user cannot reach them.
      if (!actedOn || !w->isVisibleTo(&d)) continue;
      ++parts;
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
      EXPECT_TRUE(face && !face->text(QAccessible::Name).isEmpty())
          << d.metaObject()->className() << " " << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
  };
  Setup(*edit);
  Setup(*memo);
  Setup(*label);
  TWindowConfig look;
  QWidget list;
  TSetOut::Setup(db_, look, list, dialogs_, editor_, &window_);
  editor_.Edit("", dialogs_);
  // Three control dialogs, the one from TSetOut and the script editor.
  EXPECT_EQ(seen.size(), 5);
  // A lower bound, so that the check cannot pass merely because the search found few or no parts.
  EXPECT_GE(parts, 60);
}

}  // namespace
}  // namespace dorvanel::test
