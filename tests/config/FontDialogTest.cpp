// The font dialog with effects: it starts from the given font and colour,
// keeps a colour of its own among the basic ones, and gives back the choice.

#include "QtTestApp.h"

#include "FontDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QTest>

namespace dorvanel::test {
namespace {

TEST(FontDialog, StartsFromTheGivenFontAndColourAndGivesTheChoiceBack) {
  TestApp();
  QFont start("Serif", 11);
  start.setItalic(true);
  struct Case {
    std::uint32_t color;
    int items;  // the sixteen basic colours, and one more for a colour of its own
  } cases[] = {{0x0000FF, 16}, {0xFF000008, 17}};
  for (const Case& c : cases) {
    TFontDialog dialog(TFontChoice{start, c.color});
    EXPECT_EQ(dialog.findChild<QComboBox*>()->count(), c.items);
    const TFontChoice same = dialog.Choice();
    EXPECT_EQ(same.Color, c.color);
    EXPECT_EQ(same.Font.pointSize(), 11);
    EXPECT_TRUE(same.Font.italic());
    QComboBox* colors = dialog.findChild<QComboBox*>();
    colors->setCurrentIndex(0);
    EXPECT_EQ(dialog.Choice().Color, 0u);
  }
}

// The sample shows the text in the colour chosen, as it will look.
TEST(FontDialog, TheSampleShowsTheChosenColour) {
  TestApp();
  TFontDialog dialog(TFontChoice{QFont("Serif", 11), 0x0000FF});  // red
  auto* sample = dialog.findChild<QLineEdit*>("qt_fontDialog_sampleEdit");
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->palette().color(QPalette::Text), QColor(255, 0, 0));
  QComboBox* colors = dialog.findChild<QComboBox*>();
  colors->setCurrentIndex(colors->findText(QString::fromUtf8("Синий")));
  EXPECT_EQ(sample->palette().color(QPalette::Text), QColor(0, 0, 255));
}

}  // namespace
}  // namespace dorvanel::test
