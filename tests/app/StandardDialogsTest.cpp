// The standard file dialogs open in the program folder, or in a folder given
// relative to it, whatever folder the program was started from.

#include "Dialogs.h"

#include "QtTestApp.h"
#include "StartedElsewhere.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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

// A question whose "Да" loses something answers "Нет" to Enter and Escape.
TEST(StandardDialogsTest, TheSafeAnswerIsTheDefault) {
  test::TestApp();
  TStandardDialogs dialogs;
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    QTimer::singleShot(0, [key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
      QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
    EXPECT_EQ(dialogs.Message(nullptr, "?", "", MessageButtons::YesNoSafeNo), MessageAnswer::No) << key;
  }
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  EXPECT_EQ(dialogs.Message(nullptr, "?", "", MessageButtons::YesNo), MessageAnswer::Yes);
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

// The question's buttons are named and taken by the keyboard (Tab reaches
// them, Space presses one); Escape and Enter press the safe one.
TEST(StandardDialogsTest, ChooseAnswersWithTheIndexOfTheButtonPressed) {
  test::TestApp();
  TStandardDialogs dialogs;
  const QStringList buttons = {"Разрешить", "Только в этот раз", "Запретить"};
  const struct {
    int pressed;  // a button, or the key
    Qt::Key key;
    int answer;
  } cases[] = {{0, Qt::Key_Space, 0}, {1, Qt::Key_Space, 1}, {2, Qt::Key_Space, 2},
               {-1, Qt::Key_Escape, 2}, {-1, Qt::Key_Return, 2}};
  for (const auto& c : cases) {
    QStringList names;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      const QList<QAbstractButton*> shown = box->buttons();
      for (QAbstractButton* button : shown) {
        names << button->accessibleName();
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
      }
      if (c.pressed < 0 || c.pressed >= shown.size()) QTest::keyClick(box, c.key);
      else QTest::keyClick(shown[c.pressed], c.key);
    });
    EXPECT_EQ(dialogs.Choose(nullptr, "?", "caption", buttons, 2), c.answer) << c.pressed << " " << c.key;
    EXPECT_EQ(names, buttons);
  }
}

}  // namespace
}  // namespace dorvanel
