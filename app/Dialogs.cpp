/*
 * Puts the program's questions to the user through Qt's modal dialogs and turns the results into
 * its own terms. A call returns only once the dialog is closed, and a cancelled one comes back as
 * an empty path, Cancel or false. Text, colour and font are passed by reference and are
 * overwritten only on acceptance.
 */
#include "Dialogs.h"

#include "ColorValue.h"
#include "FontDialog.h"
#include "ProgramFolder.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace dorvanel {
namespace {

// YesNo and YesNoSafeNo show the same buttons; Message tells them apart by the default one.
QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoSafeNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// Whatever is not Ok, Yes or No counts as Cancel, so an unexpected result never reads as consent.
MessageAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Cancel;
  }
}

QString Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// A function's static is built on first use, so the title can be set or read at any point of
// start-up.
QString& Title() {
  static QString title;
  return title;
}

}  // namespace

const QString& ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

// A dialog given no folder opens in the program folder, not in whatever folder
// the program was started from; a relative folder lies there as well.
QString TStandardDialogs::OpenFile(QWidget* parent, const QString& filter, const QString& folder) {
  QFileDialog dialog(parent, QString(), InProgramFolder(folder), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Chosen(dialog);
}

QString TStandardDialogs::SaveFile(QWidget* parent, const QString& filter, const QString& suffix) {
  QFileDialog dialog(parent, QString(), InProgramFolder(QString()), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is added to a name without one: "base" with "alz" becomes "base.alz".
  dialog.setDefaultSuffix(suffix);  // the dialog asks before overwriting
  return Chosen(dialog);
}

MessageAnswer TStandardDialogs::Message(QWidget* parent, const QString& text,
                                        const QString& caption, MessageButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, ButtonsOf(buttons), parent);
  if (buttons == MessageButtons::YesNoSafeNo) {
    // Enter and Escape both answer No, so a hasty key press agrees to nothing.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
  }
  return AnswerOf(box.exec());
}

// Each button is reached by Tab and names itself to assistive tools.
int TStandardDialogs::Choose(QWidget* parent, const QString& text, const QString& caption,
                             const QStringList& buttons, int safe) {
  // These are not standard buttons, so the answer is found by which button was clicked, not by
  // exec's result. With three buttons and `safe` 2, Escape returns 2.
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> added;
  for (const QString& name : buttons) {
    QPushButton* button = box.addButton(name, QMessageBox::ActionRole);
    button->setAccessibleName(name);
    added << button;
  }
  // A `safe` outside the list, such as -1, leaves the default and Escape buttons to Qt.
  if (safe >= 0 && safe < added.size()) {
    box.setDefaultButton(static_cast<QPushButton*>(added[safe]));
    box.setEscapeButton(added[safe]);
  }
  box.exec();
  // indexOf gives -1 when clickedButton is null or is a button not added here, such as the OK that
  // Qt supplies for an empty list.
  return static_cast<int>(added.indexOf(box.clickedButton()));
}

void TStandardDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, ApplicationTitle(), text);
}

int TStandardDialogs::Exec(QDialog& dialog) { return dialog.exec(); }

bool TStandardDialogs::InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                  QString& text) {
  bool ok = false;
  // On cancel getText returns an empty string, hence the separate `answer`. OK with an empty field
  // still returns true, so callers check for that themselves.
  QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

bool TStandardDialogs::ChooseColor(QWidget* parent, std::uint32_t& color) {
  QColor chosen = QColorDialog::getColor(ResolveColor(color), parent);
  if (!chosen.isValid()) return false;
  // Red takes the lowest byte and blue the third: red 255, green 128, blue 0 give 255 + 32768 =
  // 33023. The top byte stays 0.
  color = static_cast<std::uint32_t>(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
  return true;
}

bool TStandardDialogs::ChooseFont(QWidget* parent, TFontChoice& font) {
  TFontDialog dialog(font, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  font = dialog.Choice();
  return true;
}

}  // namespace dorvanel
