// Qt's own texts: the buttons of the program's question boxes and the file
// dialog speak Russian, as every other text of the programs.

#include "Dialogs.h"
#include "QtTestApp.h"
#include "RussianQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace dorvanel {
namespace {

class RussianQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TestApp();
    translator_ = InstallRussianQtTexts(*QApplication::instance());
    ASSERT_NE(translator_, nullptr) << "Qt's Russian translation (qt6-translations-l10n) is missing";
  }
  // The other tests of this program find Qt's buttons by their English texts.
  void TearDown() override {
    QApplication::removeTranslator(translator_);
    delete translator_;
  }

  QTranslator* translator_ = nullptr;
};

// The colour and font dialogs the settings dialogs open are the desktop's own.
TEST_F(RussianQtTest, TheColourAndFontDialogsSpeakRussian) {
  QColorDialog colors;
  EXPECT_EQ(colors.windowTitle(), QString::fromUtf8("Выбор цвета"));
  QFontDialog fonts;
  fonts.setOption(QFontDialog::DontUseNativeDialog);
  QStringList buttons;
  for (QAbstractButton* b : fonts.findChild<QDialogButtonBox*>()->buttons()) buttons << b->text();
  EXPECT_TRUE(buttons.contains(QString::fromUtf8("Отмена"))) << buttons.join(',').toStdString();
}

TEST_F(RussianQtTest, TheQuestionBoxAnswersDaOrNet) {
  QStringList texts;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) texts << button->text().remove(u'&');
    box->button(QMessageBox::No)->click();
  });
  TStandardDialogs dialogs;
  EXPECT_EQ(dialogs.Message(nullptr, QString::fromUtf8("Удалить?"), QString::fromUtf8("Внимание"),
                            MessageButtons::YesNo),
            MessageAnswer::No);
  texts.sort();
  EXPECT_EQ(texts, QStringList({QString::fromUtf8("Да"), QString::fromUtf8("Нет")}));
}

TEST_F(RussianQtTest, TheFileDialogSpeaksRussian) {
  QFileDialog dialog(nullptr, QString(), QString(), "*");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  EXPECT_NE(dialog.labelText(QFileDialog::Reject).remove(u'&'), "Cancel");
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject).remove(u'&'), QString::fromUtf8("Отмена"));
}

}  // namespace
}  // namespace dorvanel
