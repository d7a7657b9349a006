// Qt's own dialogs speak Russian once the program has installed Qt's
// translation.

#include "QtTestApp.h"
#include "QtTranslation.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace dorvanel::test {
namespace {

// Installs the translation before any box is built, so that the buttons take their captions from
// it.
TEST(QtTranslationTest, StandardButtonsAreRussian) {
  QApplication& app = TestApp();
  QTranslator* translator = InstallQtTranslation(app);
  ASSERT_NE(translator, nullptr) << "Qt's Russian translation (qt6-translations-l10n) is missing";
  QMessageBox box(QMessageBox::NoIcon, "", "", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
  QMessageBox yesNo(QMessageBox::NoIcon, "", "", QMessageBox::Yes | QMessageBox::No);
  // The ampersand marks the keyboard shortcut inside the caption and is removed before comparing.
  EXPECT_EQ(yesNo.button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Да"));
  // The application outlives this test, and a translator left installed would turn the captions
  // Russian for tests that run later.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
}  // namespace dorvanel::test
