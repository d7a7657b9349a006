#pragma once
// "Синхронизация...": the server, the user and password, the address book
// chosen among those found, the conflict policy, and "Синхронизировать"
// with a progress bar and "Отмена". The result (the summary, or the error
// with the server's reason) stays in the dialog. The password goes to the
// secret store only (SecretStore.h); the book, user and accepted
// certificate to the engine's state.

#include "CardStore.h"
#include "SecretStore.h"
#include "SyncRunner.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dorvanel {

class TDialogs;
class TOpenDatabase;

class TSyncDialog : public QDialog {
  Q_OBJECT

 public:
  // Runs a command's work, showing what it throws as the window shows the
  // errors of its commands (the file's, say); the server's errors stay in
  // the dialog.
  using Guard = std::function<void(const std::function<void()>&)>;

  TSyncDialog(TDialogs& dialogs, TOpenDatabase& db, Guard guard, QWidget* parent);

  // The two buttons' work (which throws what is no error of the server).
  void FindBooks();
  void Synchronise();
  // Starts Synchronise as soon as the dialog shows.
  void SyncWhenShown() { syncWhenShown_ = true; }
  QString Result() const;

 signals:
  // The rows may have changed: the windows showing rows refresh.
  void RowsChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // while working: cancels, then closes

 private:
  void BuildLayout();
  void ShowRemembered();
  void SetWorking(bool working);
  bool SaveRowsFirst();
  bool AllowTransport(const QString& url);
  sync::TAccount Account(const QString& url) const;
  bool Trusting(const std::function<void()>& work);
  void ShowResult(const QString& text);
  void RememberPassword();

  TDialogs& dialogs_;
  TOpenDatabase& db_;
  Guard guard_;
  TSyncRunner runner_;
  TSecretStore secrets_;
  std::string fingerprint_;  // the accepted certificate; empty: none
  bool allowPlainHttp_ = false;
  bool syncWhenShown_ = false;
  bool closeWhenDone_ = false;

  QLineEdit* edServer_ = nullptr;
  QLineEdit* edUser_ = nullptr;
  QLineEdit* edPassword_ = nullptr;
  QLabel* lbSecrets_ = nullptr;
  QPushButton* btFind_ = nullptr;
  QComboBox* cbBook_ = nullptr;
  QComboBox* cbPolicy_ = nullptr;
  QProgressBar* pbProgress_ = nullptr;
  QLabel* lbResult_ = nullptr;
  QPushButton* btSync_ = nullptr;
  QPushButton* btCancel_ = nullptr;
  QPushButton* btClose_ = nullptr;
};

// Opens the dialog for the open database (and starts the sync at once
// when `now`); `rowsChanged` runs after a sync that may have changed rows.
void RunSyncDialog(TDialogs& dialogs, TOpenDatabase& db, const TSyncDialog::Guard& guard, QWidget* parent, bool now,
                   const std::function<void()>& rowsChanged);

}  // namespace dorvanel
