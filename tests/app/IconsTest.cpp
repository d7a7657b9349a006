// The pictures of the commands: the desktop theme's icon by its freedesktop
// name when the theme has one, else the program's own drawing of it.

#include "WindowFixture.h"

#include "ThemeIcon.h"

#include <QAction>
#include <QImage>

#include <fstream>

namespace dorvanel::test {
namespace {

// The command is the action's object name. The second name serves both as the theme's icon name
// and, with .svg added, as the program's own drawing under :/icons/.
struct Picture {
  const char* command;
  const char* name;
};
const Picture kPictures[] = {
    {"Finds", "edit-find"},          {"ToolButton13", "document-print"}, {"PrnDef", "dorvanel-print-selected"},
    {"ToolButton3", "list-add"},     {"AddTB", "contact-new"},           {"tbFone", "call-start"},
    {"tbFax", "fax"},                {"tbEmail", "mail-send"},           {"tbWeb", "internet-web-browser"},
    {"PrintSetup1", "printer"},      {"SyncTB", "view-refresh"},
};

// Icons cannot be compared directly, so both sides are drawn at the same 24 by 24 size and
// compared by their pixels.
QImage Image(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }

using IconsTest = WindowTest;

TEST_F(IconsTest, EveryButtonShowsItsOwnPictureWhereTheThemeHasNone) {
  QList<QImage> seen;
  for (const Picture& p : kPictures) {
    const QImage shown = Image(form_->Command(p.command)->icon());
    ASSERT_FALSE(shown.isNull()) << p.command;
    // A picture from the desktop's theme is not known beforehand, so only the program's own
    // drawings are compared exactly.
    if (!QIcon::hasThemeIcon(p.name)) {
      EXPECT_EQ(shown, Image(QIcon(QString(":/icons/") + p.name + ".svg"))) << p.command;
    }
    EXPECT_FALSE(seen.contains(shown)) << p.command << ": the same picture as another command";
    seen << shown;
  }
}

TEST_F(IconsTest, TheDesktopThemeComesFirst) {
  const std::filesystem::path theme = folder_ / "icons" / "dorvanel-test";
  std::filesystem::create_directories(theme / "24");
  // The smallest usable theme: an index naming one folder of size 24, in which only call-start
  // exists, so mail-send has to fall back to the program's drawing.
  std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=dorvanel-test\nDirectories=24\n\n[24]\nSize=24\n";
  QImage red(24, 24, QImage::Format_ARGB32);
  red.fill(Qt::red);
  red.save(QString::fromStdString((theme / "24" / "call-start.png").string()));
  const QStringList paths = QIcon::themeSearchPaths();
  const QString name = QIcon::themeName();
  QIcon::setThemeSearchPaths({QString::fromStdString((folder_ / "icons").string())});
  QIcon::setThemeName("dorvanel-test");
  const QIcon fromTheme = ThemeIcon("call-start"), own = ThemeIcon("mail-send");
  EXPECT_EQ(fromTheme.name(), "call-start");
  EXPECT_EQ(Image(fromTheme).pixelColor(12, 12), QColor(Qt::red));
  EXPECT_EQ(Image(own), Image(QIcon(":/icons/mail-send.svg")));
  // Theme name and search paths belong to the whole process and would change the icons of later
  // tests. The checks above are EXPECTs, so a failed one still reaches these lines.
  QIcon::setThemeName(name);
  QIcon::setThemeSearchPaths(paths);
}

}  // namespace
}  // namespace dorvanel::test
