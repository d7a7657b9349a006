#pragma once
// The window on a copy of the demo database and catalogue the build makes
// (DORVANEL_BIN_DIR), trusted and open, the window active.

#include "WindowFixture.h"

#include <QTest>

#include <filesystem>
#include <string>

namespace dorvanel::test {

class DemoWindowTest : public WindowTest {
 protected:
  DemoWindowTest() {
    for (const char* file : {"LV", "demo.alz"})
      std::filesystem::copy_file(std::filesystem::path(DORVANEL_BIN_DIR) / file, folder_ / file,
                                 std::filesystem::copy_options::overwrite_existing);
    demo_ = (folder_ / "demo.alz").string();
    Trust(demo_);
    OpenThroughMenu(demo_);
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  std::string demo_;
};

}  // namespace dorvanel::test
