#include "WindowFixture.h"

#include "BaseParams.h"
#include "Cp1251.h"
#include "DataListBox.h"
#include "PS.h"
#include "PdfPages.h"
#include "PrintCommands.h"
#include "QtText.h"
#include "TelBase.h"

#include <fstream>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace dorvanel::test {
namespace {

// Rows of a surname "Фамилия N" and a work phone "11-N".
std::vector<Fields> Numbered(int count) {
  // Numbering starts at 1 while list indexes start at 0, so Select({2}) picks "Фамилия 3". The
  // keys '"' and '1' are the field codes that BaseParams.VisibleTypes filters by.
  std::vector<Fields> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({{'"', "Фамилия " + std::to_string(i)}, {'1', "11-" + std::to_string(i)}});
  return rows;
}

class PrintCommandsTest : public WindowTest {
 protected:
  void Open(const std::vector<Fields>& rows) {
    OpenThroughMenu(MakeDatabase("Контакты.alz", rows));
    form_->lb1()->setFocus();
    QTest::keyClick(form_->lb1(), Qt::Key_Return);  // lists every row
  }
  TPS& Ps() { return form_->Printing().PrintList(); }
  QPrinter& Printer() { return form_->Printing().Printer(); }
  std::string Pdf(const char* name) { return (folder_ / name).string(); }
  // As the print dialog's choice of a file.
  void PrintInto(const std::string& pdf) {
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(QString::fromStdString(pdf));
  }
  // The file the user chooses in the save dialog of the next print.
  void ChooseFile(const std::string& pdf) { dialogs_.files.push_back(QString::fromStdString(pdf)); }
  void Select(std::initializer_list<int> items) {
    for (int item : items)
      form_->lb1()->selectionModel()->select(form_->lb1()->model()->index(item, 0), QItemSelectionModel::Select);
  }
  // Message boxes shown through the dialogs' Exec, and the dialogs seen.
  void RecordExecs() {
    dialogs_.onExec = [this](QDialog& dialog) {
      if (auto* box = qobject_cast<QMessageBox*>(&dialog)) boxes_ << box->windowTitle() + ": " + box->text();
      execs_ << dialog.metaObject()->className();
    };
  }
  QStringList boxes_, execs_;
};

TEST_F(PrintCommandsTest, PrintPreparationWindowHoldsAtMostAHundredLines) {
  Open(Numbered(150));
  form_->lb1()->selectAll();
  Trigger("ToolButton3");
  EXPECT_EQ(dialogs_.messages, QStringList{U("Столько данных не поддерживаются")});
  EXPECT_TRUE(Ps().isVisible());
  EXPECT_EQ(Ps().LineCount(), 49);
  QStringList lines = Ps().m1()->toPlainText().split(u'\n');
  ASSERT_EQ(lines.size(), 49);
  EXPECT_EQ(lines.front(), U("Фам. Фамилия 102 Тел.раб. 11-102 "));
  EXPECT_EQ(lines.back(), U("Фам. Фамилия 150 Тел.раб. 11-150 "));

  // A hundred lines are allowed, however the box wraps them on screen; the
  // 101st typed is not.
  dialogs_.messages.clear();
  // Closing drops the 49 lines left over, so the hundred added next reach the limit exactly
  // without passing it.
  Ps().close();
  for (int i = 0; i < 100; ++i) Ps().AddLine(std::string(300, 'x'));
  Ps().show();
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(Ps().LineCount(), 100);
  Ps().m1()->moveCursor(QTextCursor::End);
  QTest::keyClick(Ps().m1(), Qt::Key_Return);
  EXPECT_EQ(dialogs_.messages.size(), 1);
  EXPECT_FALSE(Ps().isVisible());
  EXPECT_EQ(Ps().LineCount(), 0);
}

TEST_F(PrintCommandsTest, ClosingThePrintPreparationWindowEmptiesIt) {
  Open(Numbered(3));
  Select({2, 0});
  Trigger("ToolButton3");
  EXPECT_EQ(Ps().windowTitle(), U("Подготовка для печати"));
  EXPECT_EQ(Ps().size(), QSize(345, 230));
  // Selected rows come in the order of the list.
  EXPECT_EQ(Ps().Text(), Cp("Фам. Фамилия 1 Тел.раб. 11-1 \r\nФам. Фамилия 3 Тел.раб. 11-3 "));
  // A second command appends to the open window instead of replacing its text: the same two rows
  // again make 2 + 2 = 4 lines.
  Trigger("ToolButton3");
  EXPECT_EQ(Ps().LineCount(), 4);
  Ps().close();
  EXPECT_EQ(Ps().LineCount(), 0);
  EXPECT_TRUE(Ps().m1()->toPlainText().isEmpty());
}

TEST_F(PrintCommandsTest, AnOpenPrintPreparationWindowLetsTheProgramEnd) {
  // As the program runs: the event loop ends when its last window closes.
  QTimer::singleShot(0, [this] {
    // The preparation window is opened before the main one closes, so it is still on screen when
    // the form goes and could keep the event loop alive.
    Ps().show();
    form_->close();
  });
  QTimer stillRunning;  // should it not end
  stillRunning.setSingleShot(true);
  QObject::connect(&stillRunning, &QTimer::timeout, qApp, &QCoreApplication::quit);
  stillRunning.start(2000);
  QApplication::exec();
  // The timer fires once and is inactive afterwards. Still active means the loop ended by itself
  // within the two seconds, not through the timer's quit().
  EXPECT_TRUE(stillRunning.isActive());
}

TEST_F(PrintCommandsTest, RowsWithoutVisibleFieldsAddEmptyLines) {
  Open(Numbered(3));
  db_->Params().VisibleTypes = ",";
  Select({0, 1});
  Trigger("ToolButton3");
  EXPECT_EQ(Ps().LineCount(), 2);
  EXPECT_EQ(Ps().Text(), "\r\n");
  db_->Params().VisibleTypes = "\"";
  form_->lb1()->clearSelection();
  Select({2});
  Trigger("ToolButton3");
  EXPECT_EQ(Ps().Text(), Cp("\r\n\r\nФам. Фамилия 3 "));
}

TEST_F(PrintCommandsTest, CommandsWithoutADatabaseDoNothing) {
  RecordExecs();
  // The commands stay enabled with no database open, so each has to stop by itself when triggered.
  for (const char* name : {"ToolButton13", "PrnDef", "ToolButton3"}) EXPECT_TRUE(form_->Command(name)->isEnabled());
  for (const char* name : {"ToolButton13", "PrnDef", "ToolButton3", "N12", "N13", "nPrint"}) Trigger(name);
  EXPECT_FALSE(Ps().isVisible());
  EXPECT_TRUE(execs_.isEmpty());
  Trigger("PrintSetup1");  // the printer set-up needs no database
  EXPECT_EQ(execs_, QStringList{"QPageSetupDialog"});
}

TEST_F(PrintCommandsTest, ListPopUpEnablesPrintingByItemsAndSelection) {
  OpenThroughMenu(MakeDatabase("a.alz", Numbered(2)));
  // Enabled states are read after a pop-up each time. Here the list is still empty, so neither
  // command has anything to print.
  PopUp(form_->ForLB());
  EXPECT_FALSE(form_->Command("N12")->isEnabled());
  EXPECT_FALSE(form_->Command("N13")->isEnabled());
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);
  // Leaves rows listed but none selected, the one state in which N12 and N13 differ.
  form_->lb1()->clearSelection();
  PopUp(form_->ForLB());
  EXPECT_TRUE(form_->Command("N12")->isEnabled());
  EXPECT_FALSE(form_->Command("N13")->isEnabled());
  Select({1});
  PopUp(form_->ForLB());
  EXPECT_TRUE(form_->Command("N13")->isEnabled());
  for (const char* name : {"ToolButton13", "PrnDef", "ToolButton3"}) EXPECT_TRUE(form_->Command(name)->isEnabled());
}

// Without a printer every print command offers a PDF file: cancelled, it
// prints nothing and says nothing; chosen, the job goes there and the status
// bar names it.
TEST_F(PrintCommandsTest, WithoutAPrinterThePrintCommandsOfferAPdfFile) {
  Open(Numbered(3));
  RecordExecs();
  Printer().setOutputFormat(QPrinter::PdfFormat);  // what a machine without printers has
  Printer().setOutputFileName(QString());
  Select({0});
  Trigger("ToolButton3");
  auto printList = [this] { QTest::mouseClick(Ps().findChild<QToolButton*>("ToolButton9"), Qt::LeftButton); };
  struct Case {
    const char* name;
    std::function<void()> print;
  };
  const Case cases[] = {{"ToolButton13", [this] { Trigger("ToolButton13"); }},
                        {"N12", [this] { Trigger("N12"); }},
                        {"PrnDef", [this] { Trigger("PrnDef"); }},
                        {"N13", [this] { Trigger("N13"); }},
                        {"ToolButton9", printList}};
  for (const Case& c : cases) {
    c.print();  // the save dialog cancelled
    ChooseFile(Pdf(c.name) + ".pdf");
    c.print();
    EXPECT_TRUE(dialogs_.files.empty()) << c.name;
    EXPECT_EQ(PdfPages(Pdf(c.name) + ".pdf"), 1) << c.name;
    EXPECT_EQ(form_->StatusPanel(1)->text(),
              U("Напечатано в файл ") + QString::fromStdString(Pdf(c.name) + ".pdf")) << c.name;
  }
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join("\n").toStdString();
  EXPECT_TRUE(dialogs_.errors.isEmpty());
}

// After a PDF chosen in the print dialog, the commands that print without
// it ask for the file again: cancelled, the file stays as it was.
TEST_F(PrintCommandsTest, APrintedFileIsNeverOverwrittenUnasked) {
  Open(Numbered(3));
  dialogs_.onExec = [this](QDialog&) { PrintInto(Pdf("chosen.pdf")); };
  Trigger("nPrint");
  const std::string printed = ReadFile(Pdf("chosen.pdf"));
  ASSERT_FALSE(printed.empty());
  Select({1});
  Trigger("ToolButton3");
  Ps().m1()->setPlainText("edited");
  for (const char* name : {"ToolButton13", "PrnDef"}) Trigger(name);
  QTest::mouseClick(Ps().findChild<QToolButton*>("ToolButton9"), Qt::LeftButton);
  EXPECT_TRUE(ReadFile(Pdf("chosen.pdf")) == printed);
  // Chosen again, it is written again (one row now, not three).
  ChooseFile(Pdf("chosen.pdf"));
  form_->lb1()->clearSelection();
  Trigger("PrnDef");  // nothing selected: nothing to print, no question
  EXPECT_EQ(dialogs_.files.size(), 1u);
  Select({1});
  Trigger("PrnDef");
  EXPECT_TRUE(dialogs_.files.empty());
  EXPECT_TRUE(ReadFile(Pdf("chosen.pdf")) != printed);
}

// Text starts where every printer can print: at least 10 mm from each edge,
// until the user sets other margins in "Настройка принтера...".
TEST_F(PrintCommandsTest, PagesKeepMarginsOfAtLeastTenMillimetres) {
  Open(Numbered(3));
  ChooseFile(Pdf("default.pdf"));
  Trigger("ToolButton13");
  std::optional<PdfOrigin> origin = PdfFirstPageOrigin(Pdf("default.pdf"));
  ASSERT_TRUE(origin);
  EXPECT_NEAR(origin->Left, 10, 0.5);
  EXPECT_NEAR(origin->Top, 10, 0.5);
  const QMarginsF margins = Printer().pageLayout().margins(QPageLayout::Millimeter);
  for (double side : {margins.left(), margins.top(), margins.right(), margins.bottom()}) EXPECT_GE(side, 9.99);

  // The real dialog: the user sets the margins in its boxes and confirms.
  dialogs_.onExec = [](QDialog& dialog) {
    ASSERT_TRUE(qobject_cast<QPageSetupDialog*>(&dialog));
    QTimer::singleShot(0, &dialog, [&dialog] {
      for (const auto& [box, value] : {std::pair{"leftMargin", 4.0}, {"topMargin", 6.0}}) {
        auto* spin = dialog.findChild<QDoubleSpinBox*>(box);
        ASSERT_NE(spin, nullptr) << box;
        EXPECT_NEAR(spin->value(), 10, 0.01) << box;  // what the program gives a printer
        spin->setValue(value);
      }
      dialog.accept();
    });
    dialog.exec();
  };
  Trigger("PrintSetup1");
  dialogs_.onExec = [this](QDialog&) { PrintInto(Pdf("own.pdf")); };
  Trigger("nPrint");
  origin = PdfFirstPageOrigin(Pdf("own.pdf"));
  ASSERT_TRUE(origin);
  EXPECT_NEAR(origin->Left, 4, 0.5);
  EXPECT_NEAR(origin->Top, 6, 0.5);
}

TEST_F(PrintCommandsTest, AJobThatCannotStartGoesToTheErrorBox) {
  Open(Numbered(3));
  ChooseFile(Pdf("no/such/folder/x.pdf"));
  Trigger("ToolButton13");
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_TRUE(dialogs_.errors[0].startsWith(U("Не удалось начать печать: "))) << dialogs_.errors[0].toStdString();
  // The window stays usable: the next job prints.
  ChooseFile(Pdf("x.pdf"));
  Trigger("ToolButton13");
  EXPECT_EQ(PdfPages(Pdf("x.pdf")), 1);
}

TEST_F(PrintCommandsTest, PrintsTheFoundRowsIntoAPdfInOneOrTwoColumns) {
  Open(Numbered(400));
  ChooseFile(Pdf("one.pdf"));
  Trigger("N12");
  const int pages = PdfPages(Pdf("one.pdf"));
  EXPECT_GE(pages, 3);
  EXPECT_EQ(Printer().docName(), U("Печать из Контакты"));

  db_->Params().PrintTwoColumns = true;
  ChooseFile(Pdf("two.pdf"));
  Trigger("ToolButton13");
  EXPECT_EQ(PdfPages(Pdf("two.pdf")), (pages + 1) / 2);

  // The selected rows alone fit on one sheet.
  Select({5, 7});
  ChooseFile(Pdf("selected.pdf"));
  Trigger("PrnDef");
  EXPECT_EQ(PdfPages(Pdf("selected.pdf")), 1);
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
}

TEST_F(PrintCommandsTest, PrintDialogComesFirstAndItsChoicesHold) {
  Open(Numbered(3));
  // The hook plays the user. It sets the file only while the dialog runs, so the PDF appears only
  // if the command prints after the dialog, with this same printer.
  dialogs_.onExec = [this](QDialog& dialog) {
    ASSERT_TRUE(qobject_cast<QPrintDialog*>(&dialog));
    PrintInto(Pdf("dialog.pdf"));  // as the user's choice of a file would
    Printer().setCopyCount(3);
  };
  Trigger("nPrint");
  EXPECT_EQ(PdfPages(Pdf("dialog.pdf")), 1);
  EXPECT_EQ(Printer().copyCount(), 3);  // the user's choice is kept

  // An empty results list: the dialog shows, nothing is printed.
  form_->lb1()->Clear();
  dialogs_.onExec = [this](QDialog& dialog) {
    execs_ << dialog.metaObject()->className();
    PrintInto(Pdf("empty.pdf"));
  };
  Trigger("nPrint");
  EXPECT_EQ(execs_, QStringList{"QPrintDialog"});
  // A job that had started would have left this file behind, even with no rows to print.
  EXPECT_FALSE(std::filesystem::exists(Pdf("empty.pdf")));
}

// The real print dialog: its preview button asks, as its print button does,
// before a file is overwritten; "no" keeps the dialog open and shows no
// preview.
TEST_F(PrintCommandsTest, ThePreviewButtonAsksBeforeOverwritingAFile) {
  Open(Numbered(3));
  std::ofstream(Pdf("old.pdf")) << "old";
  PrintInto(Pdf("old.pdf"));
  bool asked = false, stillOpen = false, previewShown = false;
  dialogs_.execAnswer = QDialog::Rejected;
  dialogs_.onExec = [&](QDialog& dialog) {
    if (!qobject_cast<QPrintDialog*>(&dialog)) {
      previewShown = true;
      return;
    }
    QTimer::singleShot(0, &dialog, [&] {
      QTimer::singleShot(0, &dialog, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          asked = true;
          ASSERT_NE(box->button(QMessageBox::No), nullptr) << box->text().toStdString();
          box->button(QMessageBox::No)->click();
        }
        QTimer::singleShot(0, &dialog, [&] {
          stillOpen = dialog.isVisible();
          dialog.reject();
        });
      });
      for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == U("Просмотр...")) b->click();
    });
    dialog.exec();
  };
  Trigger("nPrint");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(previewShown);
  EXPECT_EQ(ReadFile(Pdf("old.pdf")), "old");
}

TEST_F(PrintCommandsTest, PrintDialogOffersAPreviewOfThePagesThePrinterGets) {
  Open(Numbered(400));
  db_->Params().PrintTwoColumns = true;
  ChooseFile(Pdf("paper.pdf"));
  Trigger("N12");
  int previewPages = -1;
  dialogs_.onExec = [&](QDialog& dialog) {
    if (qobject_cast<QPrintDialog*>(&dialog)) {
      QPushButton* preview = nullptr;
      for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == U("Просмотр...")) preview = b;
      ASSERT_NE(preview, nullptr);
      EXPECT_EQ(preview->accessibleName(), U("Просмотр..."));
      preview->click();
      return;
    }
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    widget->updatePreview();
    previewPages = widget->pageCount();
  };
  Trigger("nPrint");
  EXPECT_EQ(previewPages, PdfPages(Pdf("paper.pdf")));
  EXPECT_GE(previewPages, 2);
}

TEST_F(PrintCommandsTest, PrintPreparationWindowPrintsItsEditedText) {
  Open(Numbered(3));
  Select({0});
  Trigger("ToolButton3");
  Ps().m1()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Ps().m1(), " edited");
  EXPECT_EQ(Ps().Text(), Cp("Фам. Фамилия 1 Тел.раб. 11-1  edited"));
  ChooseFile(Pdf("list.pdf"));
  auto* print = Ps().findChild<QToolButton*>("ToolButton9");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  EXPECT_EQ(PdfPages(Pdf("list.pdf")), 1);

  // Cut, copy and paste go through the clipboard.
  Ps().m1()->selectAll();
  QTest::mouseClick(Ps().findChild<QToolButton*>("ToolButton13"), Qt::LeftButton);
  EXPECT_TRUE(Ps().m1()->toPlainText().isEmpty());
  QTest::mouseClick(Ps().findChild<QToolButton*>("ToolButton3"), Qt::LeftButton);
  QTest::mouseClick(Ps().findChild<QToolButton*>("ToolButton3"), Qt::LeftButton);
  EXPECT_EQ(Ps().LineCount(), 1);
  EXPECT_EQ(Ps().Text(), Cp("Фам. Фамилия 1 Тел.раб. 11-1  editedФам. Фамилия 1 Тел.раб. 11-1  edited"));
}

TEST_F(PrintCommandsTest, PrintPreparationWindowButtonsHaveNames) {
  QStringList names, captions;
  for (QToolButton* button : Ps().Bar()->findChildren<QToolButton*>()) {
    if (!button->defaultAction()) continue;  // the bar's own extension button
    names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    captions << button->text().remove(u'&');
    EXPECT_FALSE(button->icon().pixmap(16).isNull()) << names.back().toStdString();
  }
  EXPECT_EQ(names, (QStringList{"Печатать", "Вырезать", "Копировать", "Вставить"}));
  EXPECT_EQ(captions, (QStringList{"", "Вырезать", "Копировать", "Вставить"}));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Ps().m1())->text(QAccessible::Name), U("Строки для печати"));
  // The main window's print buttons show pictures only; they are named by
  // their captions.
  for (const char* name : {"ToolButton13", "PrnDef", "ToolButton3"}) {
    QWidget* button = form_->Bar(1)->widgetForAction(form_->Command(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).trimmed(),
              form_->Command(name)->text().trimmed());
  }
}

}  // namespace
}  // namespace dorvanel::test
