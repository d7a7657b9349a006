/*
 * Lets the user find address books on a server and synchronise the open database with one of them.
 * Clicks pass through the guard to FindBooks or Synchronise, which check the transport, disable
 * the inputs and run the network work in the runner, wrapped in Trusting so that an unknown
 * certificate can be accepted and the work repeated. An ESyncError ends as text in the result
 * label, while other exceptions go on to the guard. Closing during work only cancels and sets a
 * flag; the working method closes the dialog at its end.
 */
#include "SyncDialog.h"

#include "CardDavStore.h"
#include "Dialogs.h"
#include "Discovery.h"
#include "OpenDatabase.h"
#include "QtText.h"
#include "SyncEngine.h"
#include "TelBase.h"
#include "UnsavedRows.h"
#include "Url.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

template <class TWidget>
TWidget* Named(TWidget* widget, const char* objectName, const char* accessibleName) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(U(accessibleName));
  return widget;
}

QPushButton* Button(const char* objectName, const char* caption, QWidget* parent) {
  return Named(new QPushButton(U(caption), parent), objectName, caption);
}

}  // namespace

// Only the two working buttons go through the guard. Cancel is connected straight to the runner,
// so it takes effect while a guarded command is still on the stack.
TSyncDialog::TSyncDialog(TDialogs& dialogs, TOpenDatabase& db, Guard guard, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), db_(db), guard_(std::move(guard)), runner_(this) {
  setWindowTitle(U("Синхронизация"));
  setAccessibleName(windowTitle());
  BuildLayout();
  ShowRemembered();
  SetWorking(false);
  connect(btFind_, &QPushButton::clicked, this, [this] { guard_([this] { FindBooks(); }); });
  connect(btSync_, &QPushButton::clicked, this, [this] { guard_([this] { Synchronise(); }); });
  connect(btCancel_, &QPushButton::clicked, &runner_, &TSyncRunner::Cancel);
  connect(btClose_, &QPushButton::clicked, this, &TSyncDialog::reject);
  connect(&runner_, &TSyncRunner::Advanced, this, [this](qulonglong done, qulonglong total) {
    pbProgress_->setRange(0, static_cast<int>(total));
    pbProgress_->setValue(static_cast<int>(done));
  });
}

void TSyncDialog::BuildLayout() {
  edServer_ = Named(new QLineEdit(this), "edServer", "Адрес сервера");
  edServer_->setPlaceholderText(U("https://dav.example.org/"));
  edUser_ = Named(new QLineEdit(this), "edUser", "Пользователь");
  edPassword_ = Named(new QLineEdit(this), "edPassword", "Пароль");
  edPassword_->setEchoMode(QLineEdit::Password);
  lbSecrets_ = Named(new QLabel(this), "lbSecrets", "О хранении пароля");
  lbSecrets_->setWordWrap(true);
  btFind_ = Button("btFind", "Найти адресные книги", this);
  cbBook_ = Named(new QComboBox(this), "cbBook", "Адресная книга");
  cbPolicy_ = Named(new QComboBox(this), "cbPolicy", "При конфликте");
  // Each entry carries its policy as item data, and ShowRemembered and Synchronise go by that
  // data, so the entries can be reordered or reworded freely.
  cbPolicy_->addItem(U("Оставить обе версии"), static_cast<int>(sync::TConflictPolicy::KeepBoth));
  cbPolicy_->addItem(U("Взять версию этой базы"), static_cast<int>(sync::TConflictPolicy::Local));
  cbPolicy_->addItem(U("Взять версию сервера"), static_cast<int>(sync::TConflictPolicy::Remote));
  pbProgress_ = Named(new QProgressBar(this), "pbProgress", "Ход синхронизации");
  lbResult_ = Named(new QLabel(this), "lbResult", "Итог синхронизации");
  lbResult_->setWordWrap(true);
  lbResult_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  btSync_ = Button("btSync", "Синхронизировать", this);
  btSync_->setDefault(true);
  btCancel_ = Button("btCancel", "Отмена", this);
  btClose_ = Button("btClose", "Закрыть", this);

  auto* form = new QFormLayout;
  form->addRow(U("Адрес сервера:"), edServer_);
  form->addRow(U("Пользователь:"), edUser_);
  form->addRow(U("Пароль:"), edPassword_);
  form->addRow(QString(), lbSecrets_);
  form->addRow(QString(), btFind_);
  form->addRow(U("Адресная книга:"), cbBook_);
  form->addRow(U("При конфликте:"), cbPolicy_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {btSync_, btCancel_, btClose_}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(pbProgress_);
  layout->addWidget(lbResult_);
  layout->addLayout(buttons);
}

// The book, user and certificate of the last sync, and its password from
// the secret store.
void TSyncDialog::ShowRemembered() {
  sync::TSyncState state;
  try {
    state = sync::ReadSyncState(db_);
  } catch (const sync::ESyncError& e) {  // a damaged state: said here, as a sync would say it
    ShowResult(QString::fromStdString(e.what()));
  }
  fingerprint_ = state.certificate;
  // The stored address is that of the book last synchronised, so it fills the server field and the
  // book list alike, and Synchronise can start without a search.
  edServer_->setText(QString::fromStdString(state.url));
  edUser_->setText(QString::fromStdString(state.user));
  cbPolicy_->setCurrentIndex(cbPolicy_->findData(static_cast<int>(state.policy)));
  if (!state.url.empty()) cbBook_->addItem(QString::fromStdString(state.url), QString::fromStdString(state.url));
  // Must follow the setText calls above, since the key is made from the fields.
  const TSecretStore::TSecret secret = secrets_.Read(TSecretStore::Key(edUser_->text(), edServer_->text()));
  edPassword_->setText(secret.password);
  lbSecrets_->setText(secret.answer == TSecretStore::TAnswer::Unavailable
                          ? U("Хранилище паролей рабочего стола недоступно: пароль не сохраняется, "
                              "его нужно вводить при каждой синхронизации.")
                          : U("Пароль хранится в хранилище паролей рабочего стола, не в базе."));
}

void TSyncDialog::SetWorking(bool working) {
  // btClose_ is not in the list: it stays usable during work, where reject turns it into a cancel.
  // Disabling the fields also keeps what Account reads the same between attempts.
  for (QWidget* w : std::initializer_list<QWidget*>{edServer_, edUser_, edPassword_, btFind_, cbBook_, cbPolicy_,
                                                    btSync_})
    w->setEnabled(!working);
  btCancel_->setEnabled(working);
  pbProgress_->setVisible(working);
  if (working) {
    pbProgress_->setRange(0, 0);  // busy until the engine tells the total
    btCancel_->setFocus();
  }
}

QString TSyncDialog::Result() const { return lbResult_->text(); }

void TSyncDialog::ShowResult(const QString& text) { lbResult_->setText(text); }

void TSyncDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag is cleared as it is read, so a later show event starts no second sync. The zero timer
  // lets the show event finish before the work begins, which returns only when it is over.
  if (std::exchange(syncWhenShown_, false)) QTimer::singleShot(0, this, [this] { guard_([this] { Synchronise(); }); });
}

// The work still on the stack uses the dialog's widgets and may ask a question over it, so the
// dialog stays open until FindBooks or Synchronise sees closeWhenDone_ at its end. Esc and the
// window's close button arrive here too.
void TSyncDialog::reject() {
  if (!runner_.Busy()) return QDialog::reject();
  runner_.Cancel();
  closeWhenDone_ = true;
}

// Called anew for each attempt, inside the work given to Trusting, so a fingerprint accepted a
// moment ago is in the next account.
sync::TAccount TSyncDialog::Account(const QString& url) const {
  sync::TAccount account;
  account.url = url.trimmed().toStdString();
  account.user = edUser_->text().toStdString();
  account.password = edPassword_->text().toStdString();
  account.fingerprint = fingerprint_;
  account.allowPlainHttp = allowPlainHttp_;
  return account;
}

// Plain http:// only to this machine, or to a host the user allowed after
// reading the warning; sets what the next run allows.
bool TSyncDialog::AllowTransport(const QString& url) {
  sync::TUrlParts parts;
  try {
    parts = sync::SplitUrl(sync::WithScheme(url.trimmed().toStdString()));
  } catch (const sync::ESyncError& e) {
    ShowResult(QString::fromStdString(e.what()));
    return false;
  }
  // Cleared first, so leave given for one address does not carry over to the next. For a loopback
  // host it stays false although the method returns true.
  allowPlainHttp_ = false;
  if (parts.scheme != "http" || sync::IsLoopbackHost(parts.host)) return true;
  const QString host = QString::fromStdString(parts.host);
  const QString warning = U("Адрес ") + url.trimmed() +
                          U(" начинается с http://: соединение не защищено. Пароль и адресная книга пойдут "
                            "по сети открыто, их может прочесть или подменить любой на пути к серверу.");
  // Only the host accepted last is remembered. After a yes for host a, an https address clears the
  // permission, but going back to a sets it again without asking; a yes for host b replaces a,
  // which would then be asked about again.
  if (host != plainHttpHost_ &&
      dialogs_.Choose(this, warning, windowTitle(), {U("Продолжить без защиты"), U("Отмена")}, 1) != 0)
    return false;
  plainHttpHost_ = host;
  allowPlainHttp_ = true;
  return true;
}

// Runs `work`; a certificate the system does not trust is shown with its
// fingerprint, and `work` runs again when the user accepts it.
bool TSyncDialog::Trusting(const std::function<void()>& work) {
  // Each pass runs `work` from its beginning, so `work` must be repeatable. A refusal throws
  // nothing: it returns false with its message already shown. Errors other than an untrusted
  // certificate pass to the caller.
  for (;;) {
    try {
      work();
      return true;
    } catch (const sync::EUntrustedCertificate& e) {
      const QString question = QString::fromStdString(e.what()) +
                               U("\n\nПримите сертификат, только если этот отпечаток совпадает с отпечатком "
                                 "сертификата вашего сервера (его сообщит администратор сервера).");
      if (dialogs_.Choose(this, question, windowTitle(), {U("Принять сертификат"), U("Отмена")}, 1) != 0) {
        ShowResult(QString::fromStdString(e.what()));
        return false;
      }
      fingerprint_ = e.fingerprint;
    }
  }
}

void TSyncDialog::FindBooks() {
  if (!AllowTransport(edServer_->text())) return;
  std::vector<sync::TAddressBookInfo> books;
  SetWorking(true);
  ShowResult(U("Поиск адресных книг..."));
  try {
    runner_.Run([&] { Trusting([&] { books = sync::DiscoverAddressBooks(Account(edServer_->text()), runner_.Limits()); }); });
  } catch (const sync::ESyncError& e) {
    ShowResult(runner_.Cancelled() ? U("Поиск отменён.") : QString::fromStdString(e.what()));
  } catch (...) {
    // Without this the inputs would stay disabled after the guard has dealt with the error.
    SetWorking(false);
    throw;
  }
  SetWorking(false);
  // A search that found nothing leaves the earlier entries, so a remembered book can still be
  // synchronised.
  if (!books.empty()) {
    cbBook_->clear();
    for (const sync::TAddressBookInfo& book : books) {
      cbBook_->addItem(QString::fromStdString(book.displayName), QString::fromStdString(book.url));
      cbBook_->setItemData(cbBook_->count() - 1, QString::fromStdString(book.url), Qt::ToolTipRole);
    }
    ShowResult(U("Найдено адресных книг: ") + QString::number(books.size()));
  }
  if (closeWhenDone_) QDialog::reject();
}

// Unsaved rows are saved first, as "Сохранить" would save them: a sync
// saves the rows itself, and must not do so without the user's word.
bool TSyncDialog::SaveRowsFirst() {
  if (!OfferToSaveRows(db_, this, dialogs_)) return false;
  // Rows still changed after the offer were not saved, so the sync does not start. Past this check
  // the rows of a writable database match its file, which the reload after a stopped sync builds
  // on.
  if (db_.LoadedRows() && db_.LoadedRows()->Changed() && !db_.ReadOnly()) {
    ShowResult(U("Синхронизация не начата: сначала сохраните изменения в базе данных."));
    return false;
  }
  return true;
}

void TSyncDialog::Synchronise() {
  // Events are processed during the work, so a second call can arrive while the first runs; Busy
  // turns it away before any question about saving.
  if (runner_.Busy() || !db_.LoadedRows() || !SaveRowsFirst()) return;
  // With no book chosen the search decides. If it leaves 0 books, its message stays and nothing
  // starts; with 1 the sync goes on with that book; with 3 the user is asked to choose and must
  // press the button again.
  if (cbBook_->currentData().toString().isEmpty()) {
    FindBooks();
    if (closeWhenDone_) return;
    if (cbBook_->count() > 1)
      ShowResult(Result() + U(". Выберите адресную книгу и нажмите «Синхронизировать»."));
    if (cbBook_->count() != 1) return;
  }
  const QString book = cbBook_->currentData().toString();
  // Checked for the book itself, whose address may name another host or scheme than the server
  // field.
  if (!AllowTransport(book)) return;
  SetWorking(true);
  ShowResult(U("Синхронизация..."));
  sync::TSyncSummary summary;
  bool done = false, stopped = false;
  try {
    runner_.Run([&] {
      done = Trusting([&] {
        // Account and store are made inside the repeated part, so each attempt uses the
        // certificate accepted last.
        const sync::TAccount account = Account(book);
        sync::TCardDavStore store(account, runner_.Limits());
        sync::TSyncOptions options;
        options.policy = static_cast<sync::TConflictPolicy>(cbPolicy_->currentData().toInt());
        options.url = account.url;
        options.user = account.user;
        options.certificate = account.fingerprint;
        options.progress = runner_.Progress();
        summary = sync::Synchronise(db_, store, options);
      });
    });
  } catch (const sync::ESyncError& e) {
    // Marks an ESyncError only. After a refused certificate both flags are false: no summary is
    // shown, no password is saved, and the text from Trusting stays.
    stopped = true;
    ShowResult(runner_.Cancelled()
                   ? U("Синхронизация отменена; сделанное сохранено, следующая синхронизация продолжит работу.")
                   : QString::fromStdString(e.what()));
  } catch (...) {
    // A failure of the file goes to the window's standard error box.
    SetWorking(false);
    // Sent before the exception leaves, as rows may already have been merged and the windows would
    // go on showing the old ones.
    emit RowsChanged();
    throw;
  }
  SetWorking(false);
  // A sync that stopped early may leave in memory what it merged after its
  // last save; the file holds the rows that go with the state it saved, and
  // the rows were saved when the sync began, so the window takes the file's.
  if (stopped && db_.LoadedRows() && db_.LoadedRows()->Changed()) db_.ReadRows(*db_.Rows());
  emit RowsChanged();
  if (done) {
    ShowResult(QString::fromStdString(sync::SummaryLine(summary)));
    RememberPassword();
  }
  if (closeWhenDone_) QDialog::reject();
}

// After a sync that worked, the password goes into the secret store
// (nowhere when there is none).
void TSyncDialog::RememberPassword() {
  const QString book = cbBook_->currentData().toString();
  // An empty field writes nothing, so an earlier password stays in place. The key takes the book's
  // address, not the server field's: user u and book B give u@B, which ShowRemembered asks for
  // when the state brings back B.
  if (!edPassword_->text().isEmpty()) secrets_.Write(TSecretStore::Key(edUser_->text(), book), edPassword_->text());
}

void RunSyncDialog(TDialogs& dialogs, TOpenDatabase& db, const TSyncDialog::Guard& guard, QWidget* parent, bool now,
                   const std::function<void()>& rowsChanged) {
  TSyncDialog dialog(dialogs, db, guard, parent);
  QObject::connect(&dialog, &TSyncDialog::RowsChanged, &dialog, rowsChanged);
  // Must come before Exec, as showEvent reads the flag.
  if (now) dialog.SyncWhenShown();
  dialogs.Exec(dialog);
}

}  // namespace dorvanel
