#pragma once
// The standard dialogs and message boxes the window shows. Everything that
// waits for the user goes through this interface, so the widget tests can
// answer in place of the user; TStandardDialogs is the real thing.

#include "SetupDialogs.h"
#include "UserMessages.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QDialog;
class QWidget;

namespace dorvanel {

// The program's title, the text of its task-bar button and the caption of
// its message boxes. It is kept apart from Qt's application display name,
// which Qt would append to the main window's caption on the desktop.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);

class TDialogs : public TSetupDialogs {
 public:
  virtual ~TDialogs() = default;
  // Each returns the chosen path, or an empty text when cancelled. The
  // folder a file dialog opens in is taken as InProgramFolder takes it
  // (ProgramFolder.h): none given, or SaveFile's, is the program folder.
  virtual QString OpenFile(QWidget* parent, const QString& filter, const QString& folder) = 0;
  virtual QString SaveFile(QWidget* parent, const QString& filter, const QString& suffix) = 0;
  virtual MessageAnswer Message(QWidget* parent, const QString& text, const QString& caption,
                                MessageButtons buttons) = 0;
  // A question answered by one of `buttons`, in that order: the index of the
  // one pressed. Button `safe` is the default and what Escape presses;
  // -1 when no button answered.
  virtual int Choose(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
                     int safe) = 0;
  // The application's standard error box: the error's text and OK.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // An input box showing `text`; on OK true with the answer in `text`.
  virtual bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                          QString& text) = 0;
};

class TStandardDialogs : public TDialogs {
 public:
  QString OpenFile(QWidget* parent, const QString& filter, const QString& folder) override;
  QString SaveFile(QWidget* parent, const QString& filter, const QString& suffix) override;
  MessageAnswer Message(QWidget* parent, const QString& text, const QString& caption,
                        MessageButtons buttons) override;
  int Choose(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
             int safe) override;
  void Error(QWidget* parent, const QString& text) override;
  int Exec(QDialog& dialog) override;
  bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                  QString& text) override;
  bool ChooseColor(QWidget* parent, std::uint32_t& color) override;
  bool ChooseFont(QWidget* parent, TFontChoice& font) override;
};

}  // namespace dorvanel
