// The field-type editor driven as a user drives it: keys into its edits,
// clicks on its buttons.
#include "FenwaldrixForm.h"

#include "Cp1251Literal.h"
#include "QtTestApp.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QTest>

using namespace dorvanel;
using namespace dorvanel::fenwaldrix;
using namespace dorvanel::test;

namespace {

// Typed text of any letters; QTest's key clicks know only ASCII.
void TypeText(QWidget* widget, const QString& text) {
  // Each UTF-16 unit goes as a press and a release with key code 0 and the letter as the event's
  // text, which is what a line edit inserts. sendEvent delivers at once, so events on the stack
  // are enough.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Replaces the two places where the form speaks to the user: messages are collected in told, and
// the question about saving gets the answer the test has set, so no dialog waits for a click.
class TestForm : public TFenwaldrixForm {
 public:
  using TFenwaldrixForm::TFenwaldrixForm;
  QStringList told;
  QMessageBox::StandardButton answer = QMessageBox::Discard;

 protected:
  void Tell(const QString& text) override { told << text; }
  QMessageBox::StandardButton AskSave() override { return answer; }
};

class FenwaldrixFormTest : public CatalogTest {
 protected:
  // Runs before a test body creates its form. Row 0 has the fixed code comma and row 1 the free
  // code A, and the tests rely on these row numbers.
  FenwaldrixFormTest() {
    WriteCatalog(TypeRecord(',', "Электронная почта"_cp, "E-mail", '1') + TypeRecord('A', "Адрес"_cp, "Адр."_cp, '1'));
  }

  // Finds a widget by type and accessible name, so the tests do not depend on layout or member
  // names. A miss records a failure and gives null.
  template <class W>
  W* Named(TestForm& form, const char* name) {
    for (W* w : form.findChildren<W*>())
      if (w->accessibleName() == QString::fromUtf8(name)) return w;
    ADD_FAILURE() << "no widget " << name;
    return nullptr;
  }
  void Click(TestForm& form, const char* button) { QTest::mouseClick(Named<QPushButton>(form, button), Qt::LeftButton); }
  void Retype(TestForm& form, const char* edit, const QString& text) {
    QLineEdit* e = Named<QLineEdit>(form, edit);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    TypeText(e, text);
  }
  QString Reason(TestForm& form) { return Named<QLabel>(form, "Причина")->text(); }

  // Qt needs the application object before the first widget; as a member it is there before a test
  // body makes a form.
  QApplication& app_ = TestApp();
  const std::string lv_ = folder_.Path("LV");
};

}  // namespace

TEST_F(FenwaldrixFormTest, ChecksAsTheUserTypesAndSavesOverTheCatalogue) {
  TestForm form(lv_);
  form.SelectRow(1);
  EXPECT_EQ(Named<QLineEdit>(form, "Название")->text(), QString::fromUtf8("Адрес"));
  Retype(form, "Код", ",");
  EXPECT_EQ(Reason(form), QString::fromUtf8("Код «,» уже есть у типа «Электронная почта»"));
  Retype(form, "Код", "B");
  EXPECT_EQ(Reason(form), "");
  QTest::keyClicks(Named<QLineEdit>(form, "Группа"), "2");  // "12"
  EXPECT_TRUE(Reason(form).startsWith(QString::fromUtf8("Группа - 1")));

  Click(form, "Сохранить");  // refused while a rule is broken
  ASSERT_EQ(form.told.size(), 1);
  // The message counts types from one: row 1 is type 2.
  EXPECT_TRUE(form.told[0].startsWith(QString::fromUtf8("Каталог не сохранён.\nТип 2: Группа")));
  // Byte 74 is the code of the second record; it is still A while the edit holds B, so the refused
  // save wrote nothing.
  EXPECT_EQ(ReadFile(lv_).substr(74, 1), "A");
  Retype(form, "Группа", "2");

  Click(form, "Добавить");
  EXPECT_EQ(form.CurrentRow(), 2);
  EXPECT_EQ(Named<QLineEdit>(form, "Код")->text(), "!");
  EXPECT_EQ(Reason(form), QString::fromUtf8("Название не задано"));
  TypeText(Named<QLineEdit>(form, "Название"), QString::fromUtf8("Факс"));
  // The selection follows the moved type from row 2 to row 1, and the file checked below has it
  // between the two others.
  Click(form, "Выше");
  EXPECT_EQ(form.CurrentRow(), 1);
  EXPECT_TRUE(form.Modified());
  Click(form, "Сохранить");
  EXPECT_FALSE(form.Modified());
  EXPECT_EQ(ReadFile(lv_), EncodeTypeRecord({',', "Электронная почта"_cp, "E-mail", '1'}) +
                               EncodeTypeRecord({'!', "Факс"_cp, "", '1'}) +
                               EncodeTypeRecord({'B', "Адрес"_cp, "Адр."_cp, '2'}));
}

TEST_F(FenwaldrixFormTest, FixedCodesAreMarkedAndCannotBeDeleted) {
  TestForm form(lv_);
  form.SelectRow(0);
  EXPECT_TRUE(Named<QLineEdit>(form, "Код")->isReadOnly());
  Click(form, "Удалить");
  ASSERT_EQ(form.told.size(), 1);
  EXPECT_EQ(form.told[0], QString::fromUtf8("Тип с кодом «,» нужен программе (электронная почта): его нельзя удалить."));
  EXPECT_FALSE(form.Modified());

  form.SelectRow(1);
  EXPECT_FALSE(Named<QLineEdit>(form, "Код")->isReadOnly());
  Click(form, "Удалить");
  EXPECT_TRUE(form.Modified());
  // Closing with changes asks AskSave: Cancel keeps the window and the changes, so the same
  // deletion can then be saved by closing again with Save.
  form.answer = QMessageBox::Cancel;
  EXPECT_FALSE(form.close());  // unsaved changes: the user cancelled
  form.answer = QMessageBox::Save;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(ReadFile(lv_), EncodeTypeRecord({',', "Электронная почта"_cp, "E-mail", '1'}));
}

TEST_F(FenwaldrixFormTest, TheWindowHasItsOwnIcon) {
  TestForm form(lv_);
  EXPECT_FALSE(form.windowIcon().pixmap(32, 32).isNull());
  // A window without an icon of its own reports the application's, so a non-null icon alone proves
  // little and the pixels are compared.
  EXPECT_FALSE(form.windowIcon().pixmap(32, 32).toImage() == QApplication::windowIcon().pixmap(32, 32).toImage());
}

TEST_F(FenwaldrixFormTest, NoColumnCaptionIsCut) {
  TestForm form(lv_);
  form.show();
  auto* view = form.findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  const QHeaderView* header = view->horizontalHeader();
  for (int column = 0; column < header->count(); ++column)
    EXPECT_GE(view->columnWidth(column), header->sectionSizeHint(column))
        << view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}
