// "Синхронизация..." driven as a user drives it, against a real Radicale:
// the dialog finds the book, syncs, shows the summary or the server's
// reason, asks before plain HTTP and before trusting a certificate, saves
// unsaved rows first, can be cancelled, and keeps the password in the
// secret store only. Each case runs in a process of its own (ctest), so the
// secret store of one never serves another.
#include "WindowFixture.h"

#include "CardDavStore.h"
#include "Cp1251.h"
#include "DataListBox.h"
#include "DavServer.h"
#include "OpenDatabase.h"
#include "PhoneClient.h"
#include "QtText.h"
#include "SecretService.h"
#include "SyncDialog.h"
#include "SyncEngine.h"
#include "TelBase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <iterator>
#include <set>

namespace dorvanel::test {
namespace {

using sync::test::SampleCard;
using sync::test::TDavServer;
using sync::test::TDavServerOptions;
using sync::test::TPhoneClient;

// The six Cyrillic letters exist in CP1251 but Ä does not, so the whole password can be searched
// for only as UTF-8; ExpectNoPasswordStored also looks for the Cyrillic part alone.
const char* kPassword = "пароль-Ä";

// Two rows, so a first sync to an empty book reports 2 sent; a card put on the server beforehand
// adds 1 received and makes 3 on both sides.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Иван"}, {'1', "+74951234567"}},
    {{'"', "Петрова"}, {'*', "Анна"}, {',', "anna@example.org"}},
};

class SyncDialogTest : public WindowTest {
 protected:
  // The base fixture has already built the window when these members are made. Without arguments
  // the case runs with the secret store off and a server set up with kPassword.
  explicit SyncDialogTest(bool secretStore = false, TDavServerOptions options = {.password = kPassword})
      : secrets_(secretStore), server_(options) {}

  void Open() {
    OpenThroughMenu(MakeDatabase("a.alz", kRows));
    ASSERT_TRUE(db_->LoadedRows());
  }
  // Runs `drive` on the dialog that `command` opens.
  void WithDialog(const char* command, const std::function<void(TSyncDialog&)>& drive) {
    bool opened = false;
    // TestDialogs::Exec calls this hook in place of showing the dialog, so `drive` runs to its end
    // inside Trigger.
    dialogs_.onExec = [&](QDialog& dialog) {
      opened = true;
      // The cast is unchecked: `command` must open a TSyncDialog and no other dialog first.
      drive(static_cast<TSyncDialog&>(dialog));
    };
    Trigger(command);
    // The hook refers to locals of this call, so it must not outlive it.
    dialogs_.onExec = nullptr;
    EXPECT_TRUE(opened) << command;
  }
  template <class TWidget>
  static TWidget* Get(TSyncDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<TWidget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Type(TSyncDialog& dialog, const char* name, const QString& text) {
    QLineEdit* edit = Get<QLineEdit>(dialog, name);
    edit->clear();
    // QTest::keyClicks takes only ASCII; other letters come as typed text.
    for (const QChar c : text) {
      // For kPassword only the hyphen goes through keyClick; the six Cyrillic letters and Ä take
      // the other branch.
      if (c.unicode() < 128) QTest::keyClick(edit, static_cast<char>(c.unicode()));
      else QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // The cases read Result() straight after this returns, so they rely on the click handler
  // finishing the search or sync before it gives control back.
  static void Click(TSyncDialog& dialog, const char* name) {
    QTest::mouseClick(Get<QPushButton>(dialog, name), Qt::LeftButton);
  }
  void LogIn(TSyncDialog& dialog, const std::string& address, const char* password = kPassword) {
    Type(dialog, "edServer", QString::fromStdString(address));
    Type(dialog, "edUser", "anna");
    Type(dialog, "edPassword", U(password));
  }
  std::size_t CardsOnServer() const {
    // A store of its own with an empty starting state, so every card counts as changed, whatever
    // the dialog has already synced.
    sync::TCardDavStore store(server_.Account());
    return store.ChangesSince({}).changed.size();
  }
  // The list holds row numbers, not rows. A sync may change the table under it, so each number
  // must still be below the row count.
  void ExpectResultsValid() const {
    for (int item = 0; item < form_->lb1()->Count(); ++item)
      EXPECT_LT(form_->lb1()->RowAt(item), db_->Rows()->RowCount());
  }
  // Every entry of the database file (the rows, which the archive password
  // guards, as the store holds them) and KVELT.ini.
  std::vector<std::string> StoredTexts() const {
    std::vector<std::string> texts;
    for (const std::string& name : db_->ListEntries("*")) {
      std::string content;
      if (name != "Base" && db_->ReadEntry(name, content)) texts.push_back(content);
    }
    const TTelBase& rows = *db_->Rows();
    for (int r = 0; r < rows.RowCount(); ++r)
      for (FieldRef field : rows.Row(r)) texts.emplace_back(field.Value);
    std::ifstream ini(folder_ / "KVELT.ini", std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>());
    return texts;
  }
  // Searches for three forms: the whole password in UTF-8, and its Cyrillic part in CP1251 (6
  // bytes) and in UTF-8 (12 bytes). The short forms also catch a copy whose Ä was lost in
  // conversion.
  void ExpectNoPasswordStored() const {
    const std::string utf8 = kPassword;
    const std::string win = *Utf8ToCp1251("пароль");
    for (const std::string& text : StoredTexts()) {
      EXPECT_EQ(text.find(utf8), std::string::npos);
      EXPECT_EQ(text.find(win), std::string::npos);
      EXPECT_EQ(text.find("пароль"), std::string::npos);
    }
  }

  TSecretService secrets_;
  TDavServer server_;
};

TEST_F(SyncDialogTest, FindsTheBookAtTheServerRootSyncsAndShowsTheSummary) {
  ASSERT_EQ(TPhoneClient(server_.Account()).Put("v.vcf", SampleCard("v", "Вера Телефонова")).status, 201);
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.RootUrl());
    Click(dialog, "btFind");
    QComboBox* books = Get<QComboBox>(dialog, "cbBook");
    ASSERT_EQ(books->count(), 1);
    EXPECT_EQ(books->currentText(), U("Контакты"));
    Click(dialog, "btSync");
    EXPECT_EQ(dialog.Result(), U("Получено: 1, отправлено: 2, удалено: 0, конфликтов: 0"));
  });
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_FALSE(db_->Rows()->Changed());
  ExpectResultsValid();
  EXPECT_EQ(CardsOnServer(), 3u);
  ExpectNoPasswordStored();

  // Without a secret store the book and user are remembered, the password not.
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    // The root was typed, but the address of the book found there is what is remembered.
    EXPECT_EQ(Get<QLineEdit>(dialog, "edServer")->text().toStdString(), server_.BookUrl());
    EXPECT_EQ(Get<QLineEdit>(dialog, "edUser")->text(), "anna");
    EXPECT_TRUE(Get<QLineEdit>(dialog, "edPassword")->text().isEmpty());
    EXPECT_TRUE(Get<QLabel>(dialog, "lbSecrets")->text().contains(U("недоступно")));
  });
}

class SyncDialogSecretTest : public SyncDialogTest {
 protected:
  SyncDialogSecretTest() : SyncDialogTest(true) {}
};

TEST_F(SyncDialogSecretTest, ThePasswordIsKeptInTheSecretStoreAndTheToolButtonSyncsWithIt) {
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.BookUrl());
    Click(dialog, "btSync");
    EXPECT_EQ(dialog.Result(), U("Получено: 0, отправлено: 2, удалено: 0, конфликтов: 0"));
  });
  ExpectNoPasswordStored();
  // Added between the two syncs, so the second has exactly one card to fetch and none to send.
  ASSERT_EQ(TPhoneClient(server_.Account()).Put("v.vcf", SampleCard("v", "Вера")).status, 201);
  WithDialog("SyncTB", [&](TSyncDialog& dialog) {
    EXPECT_EQ(Get<QLineEdit>(dialog, "edPassword")->text(), U(kPassword));
    EXPECT_FALSE(Get<QLabel>(dialog, "lbSecrets")->text().contains(U("недоступно")));
    // No button is clicked this time: showing the dialog is what sets off the sync.
    // TestDialogs::Exec does not show it, so the case does, then waits up to 10 seconds for the
    // summary.
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Result().startsWith(U("Получено")); }, 10000));
    EXPECT_EQ(dialog.Result(), U("Получено: 1, отправлено: 0, удалено: 0, конфликтов: 0"));
  });
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  ExpectResultsValid();
}

TEST_F(SyncDialogTest, AWrongPasswordShowsTheServersReason) {
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.BookUrl(), "не тот");
    Click(dialog, "btSync");
    EXPECT_TRUE(dialog.Result().contains(U("пароль"))) << dialog.Result().toStdString();
    EXPECT_TRUE(dialog.Result().contains("401"));
    EXPECT_TRUE(Get<QPushButton>(dialog, "btSync")->isEnabled());
  });
  EXPECT_EQ(CardsOnServer(), 0u);
  EXPECT_EQ(db_->Rows()->RowCount(), 2);
}

TEST_F(SyncDialogTest, UnsavedRowsAreSavedFirstOrTheSyncWaits) {
  Open();
  TTelBase& rows = *db_->Rows();
  rows.AddField(rows.AddRow(), '"', *Utf8ToCp1251("Сидоров"));
  ASSERT_TRUE(rows.Changed());
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.BookUrl());
    // Each click takes one queued answer. Cancel and No both leave the server empty, No also says
    // to save first, and Yes saves and sends all 3 rows. That makes the 3 messages counted at the
    // end.
    dialogs_.answers = {MessageAnswer::Cancel};
    Click(dialog, "btSync");
    EXPECT_EQ(CardsOnServer(), 0u);
    dialogs_.answers = {MessageAnswer::No};
    Click(dialog, "btSync");
    EXPECT_EQ(CardsOnServer(), 0u);
    EXPECT_TRUE(dialog.Result().contains(U("сохраните")));
    dialogs_.answers = {MessageAnswer::Yes};
    Click(dialog, "btSync");
    EXPECT_EQ(dialog.Result(), U("Получено: 0, отправлено: 3, удалено: 0, конфликтов: 0"));
  });
  EXPECT_EQ(dialogs_.messages.size(), 3);
  EXPECT_EQ(CardsOnServer(), 3u);
}

TEST_F(SyncDialogTest, PlainHttpToAnotherMachineOnlyAfterTheWarning) {
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    // The address lies in a range reserved for documentation, so no real server should answer
    // there.
    LogIn(dialog, "http://192.0.2.1/dav/");
    // Choice 1 declines the warning, so the search must stop before it fills the book list.
    dialogs_.choices = {1};
    Click(dialog, "btFind");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_TRUE(dialogs_.questions[0].contains(U("не защищено")));
    EXPECT_EQ(Get<QComboBox>(dialog, "cbBook")->count(), 0);
  });
}

TEST_F(SyncDialogTest, CancellingLeavesWhatTheNextSyncFinishesWithoutDuplicates) {
  ASSERT_EQ(TPhoneClient(server_.Account()).Put("v.vcf", SampleCard("v", "Вера")).status, 201);
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.BookUrl());
    auto* runner = dialog.findChild<TSyncRunner*>();
    ASSERT_NE(runner, nullptr);
    // Advanced arrives while the sync's click is still being handled, so the cancel lands in the
    // middle of the run.
    const auto cancelling = QObject::connect(runner, &TSyncRunner::Advanced, &dialog,
                                             [&] { Click(dialog, "btCancel"); });
    Click(dialog, "btSync");
    EXPECT_TRUE(dialog.Result().contains(U("отменена"))) << dialog.Result().toStdString();
    // Left connected, it would cancel the second run as well.
    QObject::disconnect(cancelling);
    Click(dialog, "btSync");
    // Only the start is compared, since the counts depend on how far the cancelled run got. The
    // totals do not: 1 card from the server and 2 local rows make 3 on both sides.
    EXPECT_TRUE(dialog.Result().startsWith(U("Получено"))) << dialog.Result().toStdString();
  });
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_EQ(CardsOnServer(), 3u);
  ExpectResultsValid();
}

TEST_F(SyncDialogTest, EveryPartTheUserActsOnHasANameAndTabReachesIt) {
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    std::set<QWidget*> focusable;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(widget) && widget->accessibleName().isEmpty()) continue;  // captions of the form
      if (!widget->isVisible()) continue;
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
      if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) focusable.insert(widget);
    }
    EXPECT_GE(focusable.size(), 8u);
    Get<QLineEdit>(dialog, "edServer")->setFocus();
    std::set<QWidget*> reached;
    // Focus is noted before each Tab, so the starting field counts too. Extra presses only wrap
    // round, and the set ignores repeats.
    for (int i = 0; i < 30; ++i) {
      reached.insert(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* widget : focusable) EXPECT_TRUE(reached.count(widget)) << widget->objectName().toStdString();
  });
}

class SyncDialogHttpsTest : public SyncDialogTest {
 protected:
  SyncDialogHttpsTest() : SyncDialogTest(false, {.https = true, .password = kPassword}) {}
};

TEST_F(SyncDialogHttpsTest, AnUntrustedCertificateIsShownAndUsedOnlyOnceAccepted) {
  Open();
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    LogIn(dialog, server_.BookUrl());
    // Choice 1 refuses the certificate, and the fingerprint must then appear in the result as
    // well; choice 0 accepts it and the same dialog can sync.
    dialogs_.choices = {1};
    Click(dialog, "btSync");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_TRUE(dialogs_.questions[0].contains(QString::fromStdString(server_.Fingerprint())));
    EXPECT_TRUE(dialog.Result().contains(QString::fromStdString(server_.Fingerprint())));
    dialogs_.choices = {0};
    Click(dialog, "btSync");
    EXPECT_EQ(dialog.Result(), U("Получено: 0, отправлено: 2, удалено: 0, конфликтов: 0"));
  });
  EXPECT_EQ(sync::ReadSyncState(*db_).certificate, server_.Fingerprint());
  // The accepted certificate is remembered: no question the next time.
  WithDialog("nSync", [&](TSyncDialog& dialog) {
    Type(dialog, "edPassword", U(kPassword));
    Click(dialog, "btSync");
    EXPECT_TRUE(dialog.Result().startsWith(U("Получено"))) << dialog.Result().toStdString();
  });
  // Both questions come from the first dialog. A third would have been recorded here and answered
  // with -1, as `choices` is empty by then.
  EXPECT_EQ(dialogs_.questions.size(), 2);
}

}  // namespace
}  // namespace dorvanel::test
