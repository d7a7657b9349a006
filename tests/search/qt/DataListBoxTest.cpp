#include "DataListBox.h"

#include "BaseParams.h"
#include "OpenDatabase.h"
#include "DataColor.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "TelBase.h"
#include "core/TestCatalog.h"
#include "core/TestDatabase.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolTip>

namespace dorvanel {
namespace {

constexpr std::uint32_t kRed = 0x000000FF, kBlue = 0x00FF0000;

// A list over a small database: row 0 (A "alpha", B "beta"), row 1 (C
// "gamma"), row 2 (A "two", A "lines\r\nhere").
class DataListBoxTest : public test::CatalogTest {
 protected:
  DataListBoxTest() {
    WriteCatalog(test::SmallCatalog());
    settings_.Open(folder_.Path("KVELT.ini"));
    TTelBase rows;
    AddRow(rows, {{'A', "alpha"}, {'B', "beta"}});
    AddRow(rows, {{'C', "gamma"}});
    AddRow(rows, {{'A', "two"}, {'A', "lines\r\nhere"}});
    test::WriteDatabase(folder_.Path("list.alz"), rows, settings_);
    db_.Open(folder_.Path("list.alz"));
    list_.SetDatabase(&db_);
    list_.setFont(QFont("DejaVu Sans", 12));
    list_.SetItemHeight(20);
    list_.resize(300, 120);
    TBaseParams& params = db_.Params();
    params.VisibleTypes = db_.Rows()->Types().AllCodes();
    params.TypeColors = std::make_shared<TDataColor>(TMemIni{}, db_.Rows()->Types());
    params.TypeColors->SetNameColor("Alpha", kRed);
    params.TypeColors->SetValueColor("Alpha", kBlue);
  }

  static void AddRow(TTelBase& rows, std::initializer_list<std::pair<char, const char*>> fields) {
    int row = rows.AddRow();
    for (auto [code, value] : fields) rows.AddField(row, static_cast<unsigned char>(code), value);
  }
  void ShowRows(std::initializer_list<int> rows) {
    list_.Clear();
    for (int row : rows) list_.AddIndex(row);
    list_.ApplyCount();
    list_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list_));
  }
  // Moves the pointer onto an item, from elsewhere first: a move to where the
  // pointer already is sends nothing.
  void Hover(int item) {
    QTest::mouseMove(list_.viewport(), QPoint(1, list_.viewport()->height() - 1));
    QTest::mouseMove(list_.viewport(), list_.visualRect(list_.model()->index(item, 0)).center());
  }
  // Columns of item `item` that hold a pixel of `color`, and the height of
  // the rows that hold one.
  struct Extent {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool Empty() const { return right < 0; }
  };
  Extent Find(int item, QColor color) {
    QImage image = list_.viewport()->grab().toImage();
    QRect rect = list_.visualRect(list_.model()->index(item, 0));
    Extent e;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.pixelColor(x, y) == color) {
          e.left = std::min(e.left, x), e.right = std::max(e.right, x);
          e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
        }
    return e;
  }

  QApplication& app_ = test::TestApp();
  TSettingsFile settings_;
  TOpenDatabase db_{settings_};
  TDataListBox list_;
};

TEST_F(DataListBoxTest, CollectsIndexesAndShowsThemOnApply) {
  list_.SetCapacity(2);
  for (int row : {2, 0, 1}) list_.AddIndex(row);
  EXPECT_EQ(list_.Capacity(), 10);  // grown by 8 once full
  // AddIndex only collects: three rows are held, yet the view has none until ApplyCount. Clear
  // needs no such step and empties both at once.
  EXPECT_EQ(list_.ItemCount(), 0);
  list_.ApplyCount();
  EXPECT_EQ(list_.ItemCount(), 3);
  EXPECT_EQ(list_.RowAt(0), 2);
  list_.Clear();
  EXPECT_EQ(list_.ItemCount(), 0);
  EXPECT_EQ(list_.Count(), 0);
}

TEST_F(DataListBoxTest, PaintsTypeNamesAndValuesInTheirColours) {
  ShowRows({0});
  Extent name = Find(0, Qt::red), value = Find(0, Qt::blue);
  ASSERT_FALSE(name.Empty());
  ASSERT_FALSE(value.Empty());
  EXPECT_LT(name.right, value.left);  // the short name stands before its value
  // Beta keeps the default colours: window text name, black value.
  EXPECT_FALSE(Find(0, Qt::black).Empty());
}

TEST_F(DataListBoxTest, SmallCaptionsPaintNamesTwoPointsSmaller) {
  db_.Params().TypeColors->SetNameColor("Beta", kRed);
  ShowRows({0});
  Extent normal = Find(0, Qt::red);
  db_.Params().SmallCaptions = true;
  list_.viewport()->update();
  Extent small = Find(0, Qt::red);
  EXPECT_LT(small.bottom - small.top, normal.bottom - normal.top);
}

TEST_F(DataListBoxTest, SelectedItemPaintsWhiteOnHighlight) {
  ShowRows({0, 2});
  list_.selectionModel()->select(list_.model()->index(0, 0), QItemSelectionModel::Select);
  // Selection overrides both colours of the type, so neither red nor blue may be left in item 0.
  EXPECT_TRUE(Find(0, Qt::red).Empty());
  EXPECT_TRUE(Find(0, Qt::blue).Empty());
  EXPECT_FALSE(Find(0, Qt::white).Empty());
  EXPECT_FALSE(Find(0, list_.palette().color(QPalette::Highlight)).Empty());
  EXPECT_FALSE(Find(1, Qt::blue).Empty());  // the unselected item keeps its colours
}

TEST_F(DataListBoxTest, RowWithoutVisibleTypesPaintsEmptyButStaysListed) {
  db_.Params().VisibleTypes = "C";
  ShowRows({0, 1});
  EXPECT_EQ(list_.ItemCount(), 2);
  EXPECT_TRUE(Find(0, Qt::black).Empty());
  EXPECT_FALSE(Find(1, Qt::black).Empty());
}

TEST_F(DataListBoxTest, HintsShowTheRowAsSetUp) {
  ShowRows({0, 2});
  EXPECT_EQ(list_.HintOfItem(0), "Alpha-alpha\r\nBeta-beta\r\n");
  db_.Params().HintAll = false;
  db_.Params().VisibleTypes = "B";
  EXPECT_EQ(list_.HintOfItem(0), "b beta ");
  EXPECT_EQ(list_.HintOfItem(5), "");
}

// Screen readers read each item's row as the item shows it; the items still
// carry no text to paint or to find by typing.
TEST_F(DataListBoxTest, ItemsGiveScreenReadersTheRowAsShown) {
  ShowRows({2, 0});
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list_)->tableInterface();
  ASSERT_NE(table, nullptr);
  auto read = [&](int item) { return table->cellAt(item, 0)->text(QAccessible::Name); };
  EXPECT_EQ(read(0), "a two a lines here");
  EXPECT_EQ(read(1), "a alpha b beta");
  list_.SetShowTypeNames(false);
  db_.Params().VisibleTypes = "B";
  EXPECT_EQ(read(1), "beta");
  EXPECT_EQ(read(0), "");

  EXPECT_FALSE(list_.model()->index(1, 0).data(Qt::DisplayRole).isValid());
  list_.setCurrentIndex(list_.model()->index(0, 0));
  QTest::keyClicks(&list_, "b");
  EXPECT_EQ(list_.currentIndex().row(), 0);
}

// Records the status tips the list sends.
struct StatusTips : QObject {
  QStringList tips;
  // Returning false lets the event go on to the list; the filter only listens.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::StatusTip) tips << static_cast<QStatusTipEvent*>(event)->tip();
    return false;
  }
};

TEST_F(DataListBoxTest, HoveringShowsAChangedHintAtOnceAndSendsItsLongPart) {
  list_.setStatusTip("own");
  StatusTips tips;
  list_.installEventFilter(&tips);
  ShowRows({0, 2});
  Hover(0);
  EXPECT_EQ(list_.CurrentHint(), "Alpha-alpha\nBeta-beta");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), list_.CurrentHint());
  QPoint first = list_.visualRect(list_.model()->index(0, 0)).center();
  QTest::mouseMove(list_.viewport(), first + QPoint(5, 0));  // same text: nothing new
  QTest::mouseMove(list_.viewport(), QPoint(10, 110));       // below the items
  EXPECT_EQ(list_.CurrentHint(), "");
  // Two moves within item 0 sent its hint once. Leaving the items then restored the list's own
  // status tip.
  EXPECT_EQ(tips.tips.filter("Alpha").size(), 1);
  EXPECT_EQ(tips.tips.back(), "own");

  // Back on the same row after the pointer has left the list: its hint
  // shows again.
  Hover(0);
  QToolTip::hideText();
  // The pointer's departure is played to the viewport and to the list, so whichever of them keeps
  // the hovered state forgets it.
  for (QWidget* part : {static_cast<QWidget*>(list_.viewport()), static_cast<QWidget*>(&list_)}) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(part, &leave);
  }
  QEnterEvent enter(first, first, list_.viewport()->mapToGlobal(first));
  QApplication::sendEvent(&list_, &enter);
  QTest::mouseMove(list_.viewport(), first + QPoint(3, 0));
  // The status tip is a single line, so the hint's line break becomes two spaces.
  EXPECT_EQ(tips.tips.back(), "Alpha-alpha  Beta-beta");
  EXPECT_TRUE(QToolTip::isVisible());
}

TEST_F(DataListBoxTest, WithoutHintConstTheHintWaitsForTheToolTipPause) {
  db_.Params().HintConst = false;
  ShowRows({0});
  Hover(0);
  EXPECT_EQ(list_.CurrentHint(), "Alpha-alpha\nBeta-beta");
  QPoint at = list_.visualRect(list_.model()->index(0, 0)).center();
  EXPECT_FALSE(QToolTip::isVisible());
  QHelpEvent pause(QEvent::ToolTip, at, list_.viewport()->mapToGlobal(at));
  QApplication::sendEvent(list_.viewport(), &pause);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), list_.CurrentHint());
}

TEST_F(DataListBoxTest, LongHintsWrapAtTheListsWidth) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  db_.Rows()->AddField(0, 'B', words);
  ShowRows({0});
  Hover(0);
  ASSERT_TRUE(QToolTip::isVisible());
  QWidget* tip = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel")) tip = top;
  ASSERT_NE(tip, nullptr);
  EXPECT_LE(tip->width(), list_.viewport()->width() + 20);  // the label's own margins
  EXPECT_EQ(tip->x(), list_.viewport()->mapToGlobal(QPoint(0, 0)).x());
}

TEST_F(DataListBoxTest, DoubleClickAsksForTheScript) {
  ShowRows({0});
  QSignalSpy spy(&list_, &TDataListBox::ScriptRequested);
  QPoint at = list_.visualRect(list_.model()->index(0, 0)).center();
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, at);
  // The single click before it must ask for nothing, so both gestures together give one signal.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<std::string>(), TDataListBox::DefaultDubleClickScript());
}

TEST_F(DataListBoxTest, SelectedRowNeedsExactlyOneSelectedItem) {
  ShowRows({2, 0});
  list_.setCurrentIndex(list_.model()->index(1, 0));
  // The result is a store row, not a position: item 1 shows row 0. With two items selected there
  // is no single answer, hence -1.
  EXPECT_EQ(list_.SelectedRow(), 0);
  list_.selectionModel()->select(list_.model()->index(0, 0), QItemSelectionModel::Select);
  EXPECT_EQ(list_.SelectedRow(), -1);
}

}  // namespace
}  // namespace dorvanel
