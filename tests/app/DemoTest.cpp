// The demo database as the build makes it (data/demo), opened in the
// window with the shipped catalogue: what a new user sees first.

#include "WindowFixture.h"

#include "Cp1251Literal.h"
#include "DataListBox.h"
#include "FeditEx.h"
#include "QtText.h"
#include "Scins.h"
#include "TelBase.h"
#include "ToolStrip.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>

namespace dorvanel::test {
namespace {

class DemoTest : public WindowTest {
 protected:
  void SetUp() override {
    const std::filesystem::path bin = DORVANEL_BIN_DIR;
    for (const char* file : {"LV", "demo.alz"})
      std::filesystem::copy_file(bin / file, folder_ / file, std::filesystem::copy_options::overwrite_existing);
    OpenThroughMenu((folder_ / "demo.alz").string());
    ASSERT_TRUE(db_->LoadedRows());
  }
  TFeditEx* InputLine(const std::string& caption) {
    for (QWidget* control : qobject_cast<TScins*>(form_->Scins1())->Components())
      if (auto* edit = dynamic_cast<TFeditEx*>(control); edit && edit->Caption() == caption) return edit;
    return nullptr;
  }
  int Found(TFeditEx* line, const std::string& text) {
    line->SetText(text);
    Trigger("Finds");
    return form_->lb1()->ItemCount();
  }
};

TEST_F(DemoTest, OpensShowingEveryRow) {
  EXPECT_EQ(form_->lb1()->ItemCount(), db_->Rows()->RowCount());
  EXPECT_GE(db_->Rows()->RowCount(), 50);
  EXPECT_EQ(form_->StatusPanel(0)->text(), U("Найдено ") + QString::number(db_->Rows()->RowCount()));
}

// The phone line finds phone and fax numbers, not job titles.
TEST_F(DemoTest, ThePhoneLineSearchesPhonesAndFaxesOnly) {
  TFeditEx* phone = InputLine("Телефон"_cp);
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(Found(phone, "директор"_cp), 0);
  EXPECT_EQ(Found(phone, "37-14-21"), 1);      // a fax
  EXPECT_EQ(Found(phone, "528-18-40"), 1);     // a mobile
  EXPECT_GE(Found(phone, "(8162) 22-56-84"), 1);  // a work phone
}

// Made as small as 300×220, the window keeps to what its parts need: the
// bars in view (a bar cut short shows its overflow arrow), the list three
// rows high, every control of the panel and the whole status bar in view.
TEST_F(DemoTest, ASmallWindowKeepsItsPartsUsable) {
  form_->resize(300, 220);
  QCoreApplication::processEvents();
  EXPECT_GE(form_->height(), 220);
  EXPECT_GE(form_->width(), 300);
  for (int i = 0; i < 3; ++i) {
    QToolBar* bar = form_->Bar(i);
    EXPECT_TRUE(bar->isVisible()) << i;
    EXPECT_LE(bar->geometry().right(), form_->cb1()->width() - 1) << i;
    auto* arrow = bar->findChild<QWidget*>("qt_toolbar_ext_button");
    const bool cut = bar->width() < bar->sizeHint().width();
    EXPECT_EQ(arrow && arrow->isVisible(), cut) << i;
  }
  EXPECT_LT(form_->Bar(2)->width(), form_->Bar(2)->sizeHint().width());  // the communication bar is cut

  EXPECT_GE(form_->lb1()->viewport()->height(), 3 * form_->lb1()->fontMetrics().height());
  auto* panel = qobject_cast<TScins*>(form_->Scins1());
  for (QWidget* control : panel->Components())
    EXPECT_LE(control->geometry().bottom(), panel->height() - 1) << control->objectName().toStdString();
  EXPECT_LE(form_->statusBar()->geometry().bottom(), form_->height() - 1);
  QLabel* found = form_->StatusPanel(0);
  found->setText(U("Ошибка в маске"));
  EXPECT_LE(found->fontMetrics().horizontalAdvance(found->text()), found->contentsRect().width());
}

}  // namespace
}  // namespace dorvanel::test
