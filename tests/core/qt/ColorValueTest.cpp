/*
 * Checks how ResolveColor turns a number into a colour. Plain values carry red in the low byte, so
 * 0x000000FF is red; the window constants come from the palette, and the invalid values give
 * black.
 */
#include "ColorValue.h"

#include "QtTestApp.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace dorvanel {
namespace {

TEST(ColorValueTest, PlainSystemAndInvalidColours) {
  test::TestApp();
  QPalette palette;
  palette.setColor(QPalette::Text, QColor(1, 2, 3));
  palette.setColor(QPalette::Base, QColor(4, 5, 6));
  struct Case {
    std::uint32_t value;
    QColor expected;
  } cases[] = {
      {0x000000FF, QColor(255, 0, 0)},    {0x00FF0000, QColor(0, 0, 255)},
      {kClWindowText, QColor(1, 2, 3)},   {kClWindow, QColor(4, 5, 6)},
      {kClInvalid, QColor(Qt::black)},    {0xFF000019, QColor(Qt::black)},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveColor(c.value, palette), c.expected) << c.value;
}

}  // namespace
}  // namespace dorvanel
