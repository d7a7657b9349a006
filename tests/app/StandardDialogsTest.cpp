// The standard file dialogs open in the program folder, or in a folder given
// relative to it, whatever folder the program was started from.

#include "Dialogs.h"

#include "QtTestApp.h"
#include "StartedElsewhere.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace dorvanel {
namespace {

// The folder the dialog that `open` shows is in; the dialog is cancelled.
std::string FolderOfDialog(const std::function<void()>& open) {
  std::string folder;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    folder = dialog->directory().absolutePath().toStdString();
    dialog->reject();
  });
  open();
  return folder;
}

TEST(StandardDialogsTest, FileDialogsOpenInTheProgramFolder) {
  test::TestApp();
  test::StartedElsewhere started;
  std::filesystem::create_directories(started.program.Path("sub"));
  TStandardDialogs dialogs;
  // The folders as a dialog shows them, without the trailing "/".
  const auto shown = [](const test::TempFolder& folder) {
    return std::filesystem::path(folder.Folder()).parent_path().string();
  };
  const std::string program = shown(started.program), user = shown(started.user);
  const struct {
    std::string given, shown;
  } cases[] = {{"", program}, {"sub", program + "/sub"}, {user, user}};
  for (const auto& c : cases)
    EXPECT_EQ(FolderOfDialog([&] { dialogs.OpenFile(nullptr, "*", QString::fromStdString(c.given)); }), c.shown)
        << c.given;
  EXPECT_EQ(FolderOfDialog([&] { dialogs.SaveFile(nullptr, "*", "alz"); }), program);
}

}  // namespace
}  // namespace dorvanel
