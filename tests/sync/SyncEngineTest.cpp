// The engine against real Radicale and Xandikos servers, with a phone (a
// plain HTTP client) writing to the same book.

#include "SyncFixture.h"

#include "CardIdentity.h"
#include "Cp1251Literal.h"
#include "WorkingCopy.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace dorvanel::sync::test {
namespace {

using namespace dorvanel::test;

// The numbers under '4' and '1' and the mail address are plain ASCII, so the tests can look for
// the same bytes in a row's field and in the card's text.
const TFields kIvanov = {{'"', "Иванов"_cp}, {'*', "Пётр"_cp}, {'4', "+7 900 000-00-01"}};
const TFields kPetrova = {{'"', "Петрова"_cp}, {'*', "Анна"_cp}, {',', "anna@example.org"}};
const TFields kRomashka = {{'-', "ООО Ромашка"_cp}, {'1', "+7 495 000-00-02"}};

// Replaces the first occurrence only. If `from` is missing, the test is marked as failed but goes
// on with the text unchanged, since replace() at npos would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " in\n" << text;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Binary mode keeps every byte as stored. A file that can't be opened reads as an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Code and value must match in the same field. A row may hold several fields of one code; one
// match is enough.
bool Holds(const TFields& fields, unsigned char code, const std::string& value) {
  for (const auto& field : fields)
    if (field.first == code && field.second == value) return true;
  return false;
}

using SyncEngineTest = SyncFixture;

// Follows three cards through a first upload, changes made by the phone and changes made here. The
// counts in each summary are checked against both the rows and the cards, so a change that is
// counted but not carried out fails too.
TEST_P(SyncEngineTest, EditsAdditionsAndDeletionsGoBothWays) {
  MakeBase({kIvanov, kPetrova, kRomashka}, Base());
  TSyncSummary first = Sync(Base());
  EXPECT_EQ(first.sent, 3u);
  std::map<std::string, TFields> rows = RowsByUid(Base());
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(Cards().size(), 3u);
  // With no change on either side, a second sync must find nothing to do. This shows that the
  // first one recorded what it sent.
  const TSyncSummary nothing = Sync(Base());
  EXPECT_EQ(SummaryLine(nothing), "Получено: 0, отправлено: 0, удалено: 0, конфликтов: 0");

  // The phone: one card edited, one added, one deleted.
  std::string ivanov, romashka;
  // The UIDs are known only after the sync, so the rows are recognised by their contents.
  for (const auto& [uid, fields] : rows) {
    if (Holds(fields, '"', "Иванов"_cp)) ivanov = uid;
    if (Holds(fields, '-', "ООО Ромашка"_cp)) romashka = uid;
  }
  const std::string name = CardFileName(ivanov);
  const TPhoneAnswer card = phone_.Get(name);
  ASSERT_EQ(card.status, 200);
  // If-Match carries the ETag just read, so the write succeeds only on that version of the card.
  // Dividing by 100 accepts any 2xx status, for example 201 or 204.
  EXPECT_EQ(phone_.Put(name, Replaced(card.body, "+7 900 000-00-01", "+7 900 555-55-55"), card.etag).status / 100, 2);
  EXPECT_EQ(phone_.Put("phone-new.vcf", SampleCard("phone-new", "Сергей Орлов", "+7 911 000-00-03")).status / 100, 2);
  EXPECT_EQ(phone_.Delete(CardFileName(romashka)).status / 100, 2);
  const TSyncSummary fromPhone = Sync(Base());
  // Two received are the edited card and the new one. Nothing may be sent: cards just taken from
  // the phone must not be mistaken for local edits.
  EXPECT_EQ(fromPhone.received, 2u);
  EXPECT_EQ(fromPhone.removed, 1u);
  EXPECT_EQ(fromPhone.sent, 0u);
  rows = RowsByUid(Base());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(Holds(rows[ivanov], '4', "+7 900 555-55-55"));
  EXPECT_FALSE(Holds(rows[ivanov], '4', "+7 900 000-00-01"));
  EXPECT_TRUE(rows.count("phone-new"));
  EXPECT_FALSE(rows.count(romashka));

  // Here: one row edited, one deleted, one added.
  Edit(Base(), [&](TTelBase& store) {
    // Goes from the last row to the first, because deleting a row moves the later ones down by one
    // and an upward loop would skip a row.
    for (int r = store.RowCount() - 1; r >= 0; --r) {
      const std::string uid = UidOfRow(store.Row(r));
      if (uid == ivanov) store.AddField(r, ',', "petr@example.org");
      if (uid == "phone-new") store.DeleteRow(r);
    }
    store.AddField(store.AddRow(), '"', "Смирнов"_cp);
  });
  const TSyncSummary toPhone = Sync(Base());
  // Sent are the edited row and the new one; removed is the phone's card. The book again holds
  // three: 3 - 1 + 1.
  EXPECT_EQ(toPhone.sent, 2u);
  EXPECT_EQ(toPhone.removed, 1u);
  EXPECT_EQ(phone_.Get("phone-new.vcf").status, 404);
  EXPECT_NE(phone_.Get(name).body.find("petr@example.org"), std::string::npos);
  const std::map<std::string, std::string> cards = Cards();
  EXPECT_EQ(cards.size(), 3u);
  EXPECT_EQ(RowsByUid(Base()).size(), 3u);
  for (const auto& [uid, fields] : RowsByUid(Base())) EXPECT_TRUE(cards.count(uid)) << uid;
}

TEST_P(SyncEngineTest, PropertiesWithoutAFieldTypeSurviveALocalEdit) {
  MakeBase({}, Base());
  const std::string photoLine = "PHOTO;ENCODING=b;TYPE=GIF:R0lGODlhAQABAAAAACw=";
  std::string card = SampleCard("p-1", "Анна Петрова", "+7 900 111-22-33");
  // The extra lines go in before END:VCARD, so the replacement has to end with that line again.
  // None of them may be lost when the card is later rebuilt from an edited row.
  card = Replaced(card, "END:VCARD", photoLine +
                  "\r\nCATEGORIES:друзья,работа\r\nNICKNAME:Аня\r\nX-SOCIAL;TYPE=telegram:@anna\r\n"
                  "item1.X-ABLABEL:дача\r\nEND:VCARD");
  const TPhoneAnswer put = phone_.Put("p-1.vcf", card);
  ASSERT_EQ(put.status / 100, 2) << put.body;
  EXPECT_EQ(Sync(Base()).received, 1u);
  Edit(Base(), [](TTelBase& store) {
    TFields fields = FieldsOfRow(store.Row(0));
    for (auto& [code, value] : fields)
      if (code == '4') value = "+7 900 999-99-99";
    // Writing the row back with its own UID keeps it tied to p-1.vcf, the card read back below.
    WriteRow(store, 0, fields, UidOfRow(store.Row(0)));
  });
  EXPECT_EQ(Sync(Base()).sent, 1u);
  const std::string after = phone_.Get("p-1.vcf").body;
  for (const std::string& kept : {photoLine, std::string("CATEGORIES:друзья,работа"), std::string("NICKNAME:Аня"),
                                  std::string("X-SOCIAL;TYPE=telegram:@anna"), std::string("item1.X-ABLABEL:дача"),
                                  std::string("+7 900 999-99-99")})
    EXPECT_NE(after.find(kept), std::string::npos) << kept << "\n" << after;
  EXPECT_EQ(after.find("+7 900 111-22-33"), std::string::npos) << after;
}

// Both sides change the card of one row after a sync.
class BothSides : public SyncFixture {
 protected:
  // Leaves one row and its card in step, the common starting point from which both sides then move
  // apart. The policy test calls this again for each case, so it must not rely on running just
  // once. The UID is read after the sync, as MakeBase gives the row none.
  void SetUp() override {
    MakeBase({kIvanov}, Base());
    Sync(Base());
    uid_ = Rows(Base()).at(0).uid;
  }
  // `from` must be in the card as it stands on the server now. A failed ASSERT here leaves only
  // this helper, and the calling test goes on.
  void PhoneSets(const std::string& from, const std::string& to) {
    const TPhoneAnswer card = phone_.Get(CardFileName(uid_));
    ASSERT_EQ(phone_.Put(CardFileName(uid_), Replaced(card.body, from, to), card.etag).status / 100, 2);
  }
  // Overwrites every field of this code, or adds one if there is none. The row is written with
  // uid_, so it stays the same contact for the next sync.
  void HereSets(unsigned char code, const std::string& value) {
    Edit(Base(), [&](TTelBase& store) {
      TFields fields = FieldsOfRow(store.Row(0));
      bool found = false;
      for (auto& field : fields)
        if (field.first == code) field.second = value, found = true;
      if (!found) fields.emplace_back(code, value);
      WriteRow(store, 0, fields, uid_);
    });
  }
  std::string uid_;
};

// The phone changes the number and this side adds a mail address, so neither change touches the
// other's property. The one card counts as both received and sent, because each side lacked the
// other's change.
TEST_P(BothSides, ChangesOfDifferentPropertiesMerge) {
  PhoneSets("+7 900 000-00-01", "+7 900 555-55-55");
  HereSets(',', "petr@example.org");
  const TSyncSummary summary = Sync(Base());
  EXPECT_EQ(summary.conflicts, 0u);
  EXPECT_EQ(summary.received, 1u);
  EXPECT_EQ(summary.sent, 1u);
  const std::vector<TRow> rows = Rows(Base());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(Holds(rows[0].fields, '4', "+7 900 555-55-55"));
  EXPECT_TRUE(Holds(rows[0].fields, ',', "petr@example.org"));
  const std::string card = phone_.Get(CardFileName(uid_)).body;
  EXPECT_NE(card.find("+7 900 555-55-55"), std::string::npos) << card;
  EXPECT_NE(card.find("petr@example.org"), std::string::npos) << card;
  // The merged card must have been recorded as the new common state, or it would be sent again
  // here.
  EXPECT_EQ(Sync(Base()).sent, 0u) << "settled";
}

// What one policy should leave behind. Only KeepBoth ends with two rows; there the card keeps the
// phone's number, and the local one moves to a second contact.
struct TPolicyCase {
  TConflictPolicy policy;
  const char* rowPhone;      // the row of the card has this phone afterwards
  const char* cardPhone;     // and its card this one
  std::size_t rows;          // rows (and cards) afterwards
};

TEST_P(BothSides, TheSamePropertyChangedOnBothSidesIsDecidedByThePolicy) {
  const TPolicyCase cases[] = {
      {TConflictPolicy::KeepBoth, "+7 900 555-55-55", "+7 900 555-55-55", 2},
      {TConflictPolicy::Local, "+7 900 777-77-77", "+7 900 777-77-77", 1},
      {TConflictPolicy::Remote, "+7 900 555-55-55", "+7 900 555-55-55", 1},
  };
  for (const TPolicyCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.policy));
    // Every case starts from no file and an empty book. Otherwise the two cards left by KeepBoth
    // would spoil the counts of the next case.
    std::filesystem::remove(Base());
    for (const auto& [uid, text] : Cards()) phone_.Delete(CardFileName(uid));
    SetUp();
    PhoneSets("+7 900 000-00-01", "+7 900 555-55-55");
    HereSets('4', "+7 900 777-77-77");
    // Both sides replaced the same number, 000-00-01, with different ones, which can't be merged
    // and so counts as one conflict whatever the policy.
    EXPECT_EQ(Sync(Base(), c.policy).conflicts, 1u);
    std::map<std::string, TFields> rows = RowsByUid(Base());
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_TRUE(Holds(rows[uid_], '4', c.rowPhone));
    EXPECT_NE(phone_.Get(CardFileName(uid_)).body.find(c.cardPhone), std::string::npos);
    const std::map<std::string, std::string> cards = Cards();
    EXPECT_EQ(cards.size(), c.rows);
    if (c.rows == 2) {
      // The local version kept beside as a row and a card of its own.
      rows.erase(uid_);
      EXPECT_TRUE(Holds(rows.begin()->second, '4', "+7 900 777-77-77"));
      EXPECT_NE(cards.at(rows.begin()->first).find("+7 900 777-77-77"), std::string::npos);
    }
    // Settled means settled: the next sync must not find the conflict again or copy the contact
    // once more.
    EXPECT_EQ(SummaryLine(Sync(Base(), c.policy)), "Получено: 0, отправлено: 0, удалено: 0, конфликтов: 0");
  }
}

// A change wins over a deletion, in both directions. First the row deleted here comes back with
// the phone's number and its old UID. Then the card deleted on the phone is stored again with the
// mail address added here.
TEST_P(BothSides, ARowDeletedOnOneSideAndChangedOnTheOtherIsKept) {
  PhoneSets("+7 900 000-00-01", "+7 900 555-55-55");
  Edit(Base(), [](TTelBase& store) { store.DeleteRow(0); });
  Sync(Base());
  std::vector<TRow> rows = Rows(Base());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].uid, uid_);
  EXPECT_TRUE(Holds(rows[0].fields, '4', "+7 900 555-55-55"));

  HereSets(',', "petr@example.org");
  ASSERT_EQ(phone_.Delete(CardFileName(uid_)).status / 100, 2);
  Sync(Base());
  rows = Rows(Base());
  ASSERT_EQ(rows.size(), 1u);
  const std::map<std::string, std::string> cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  // Looked up by the row's present UID, not uid_, so the test doesn't require that the restored
  // card keeps the old one.
  EXPECT_NE(cards.at(rows[0].uid).find("petr@example.org"), std::string::npos);
}

// The real store, with the phone writing the same card just before the
// engine's write of it reaches the server: the server refuses it (412).
class TPhoneFirst : public TCardStore {
 public:
  // Keeps only a reference to the real store, which must outlive this object.
  TPhoneFirst(TCardStore& real, std::function<void()> phone) : real_(real), phone_(std::move(phone)) {}
  TChanges ChangesSince(const std::string& token) override { return real_.ChangesSince(token); }
  std::vector<TCard> Fetch(const std::vector<std::string>& hrefs) override { return real_.Fetch(hrefs); }
  TWritten Create(const std::string& name, const std::string& text) override { return real_.Create(name, text); }
  TWritten Update(const std::string& href, const std::string& etag, const std::string& text) override {
    // Empties phone_ before calling it, so the phone steps in only once. The engine's second
    // attempt then meets an unchanged card and can succeed.
    if (phone_) std::exchange(phone_, nullptr)();
    const TWritten written = real_.Update(href, etag, text);
    refused += written.result == TWriteResult::PreconditionFailed ? 1 : 0;
    return written;
  }
  TWriteResult Remove(const std::string& href, const std::string& etag) override { return real_.Remove(href, etag); }
  int refused = 0;

 private:
  TCardStore& real_;
  std::function<void()> phone_;
};

// The engine sends its update with the ETag from before the phone's write, and the server refuses
// it. It then has to take in the new card, merge the mail address into it and write again. Exactly
// one refusal shows that the second write used the fresh ETag.
TEST_P(BothSides, AWriteRefusedBecauseTheCardChangedIsMergedAndSentAgain) {
  HereSets(',', "petr@example.org");
  TCardDavStore real(server_.Account());
  TPhoneFirst store(real, [&] { PhoneSets("+7 900 000-00-01", "+7 900 555-55-55"); });
  const TSyncSummary summary = Sync(Base(), TConflictPolicy::KeepBoth, &store);
  EXPECT_EQ(store.refused, 1);
  EXPECT_EQ(summary.conflicts, 0u);
  const std::string card = phone_.Get(CardFileName(uid_)).body;
  EXPECT_NE(card.find("+7 900 555-55-55"), std::string::npos) << card;
  EXPECT_NE(card.find("petr@example.org"), std::string::npos) << card;
  const std::vector<TRow> rows = Rows(Base());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(Holds(rows[0].fields, '4', "+7 900 555-55-55"));
}

// The real store, where the connection breaks after the server stored a
// number of new cards but before their answers arrive.
class TBreaksAfter : public TCardDavStore {
 public:
  // `cards` is how many creations it takes to break the connection. left_ counts them down batch
  // by batch.
  TBreaksAfter(TAccount account, std::size_t cards) : TCardDavStore(std::move(account)), left_(cards) {}
  std::vector<TWritten> CreateMany(const std::vector<TNewCard>& cards) override {
    std::vector<TWritten> written = TCardDavStore::CreateMany(cards);
    // Thrown after the real call, so the server has the whole batch but the engine never learns
    // the ETags. With batches of 100 and a limit of 150, the first leaves 50 and the second
    // throws, with 200 cards stored. Below this line the batch is smaller than left_, so the
    // subtraction can't wrap.
    if (cards.size() >= left_) throw ESyncError("Соединение с сервером прервано");
    left_ -= cards.size();
    return written;
  }

 private:
  std::size_t left_;
};

// The next sync meets 200 cards on the server, some of them never confirmed to the engine. It must
// match them to their rows and create just the missing 50; taking them for new contacts would give
// more than 250 rows.
TEST_P(SyncEngineTest, ASyncBrokenOffIsFinishedByTheNextWithoutDuplicates) {
  std::vector<TFields> many;
  for (int i = 0; i < 250; ++i) many.push_back({{'"', "Контакт "_cp + std::to_string(i)}, {'4', std::to_string(i)}});
  MakeBase(many, Base());
  TBreaksAfter breaks(server_.Account(), 150);
  EXPECT_THROW(Sync(Base(), TConflictPolicy::KeepBoth, &breaks), ESyncError);
  EXPECT_EQ(Cards().size(), 200u) << "two batches stored, the second unanswered";
  const TSyncSummary summary = Sync(Base());
  EXPECT_EQ(summary.conflicts, 0u);
  const std::map<std::string, TFields> rows = RowsByUid(Base());
  const std::map<std::string, std::string> cards = Cards();
  EXPECT_EQ(rows.size(), 250u);
  EXPECT_EQ(cards.size(), 250u);
  for (const auto& [uid, fields] : rows) EXPECT_TRUE(cards.count(uid)) << uid;
  EXPECT_EQ(SummaryLine(Sync(Base())), "Получено: 0, отправлено: 0, удалено: 0, конфликтов: 0");
}

TEST_P(SyncEngineTest, TheCardIdentityStaysThroughTheEditorAndDeletingOtherRows) {
  MakeBase({kIvanov, kPetrova, kRomashka}, Base());
  Sync(Base());
  const std::vector<TRow> before = Rows(Base());
  Edit(Base(), [](TTelBase& store) {
    // The second row now becomes row 0, and that is the one the working copy edits below.
    store.DeleteRow(0);
    TWorkingCopy copy;  // the base editor's copy of a row: its identity is not among the fields shown
    ASSERT_TRUE(copy.Load(store.Row(0)));
    for (const EditField& field : copy.Fields()) EXPECT_NE(field.code, kCardUidCode);
    // Deletes the first field shown. Writing the copy back must still keep the UID, which the copy
    // doesn't show.
    EXPECT_EQ(copy.Delete(0), EditResult::Done);
    copy.WriteBack(store, 0);
  });
  const std::vector<TRow> after = Rows(Base());
  ASSERT_EQ(after.size(), 2u);
  // Both remaining rows moved up by one, so each is compared with the row after it in the old
  // order. The sync then sends the edited row and removes the card of the deleted one.
  EXPECT_EQ(after[0].uid, before[1].uid);
  EXPECT_EQ(after[1].uid, before[2].uid);
  const TSyncSummary summary = Sync(Base());
  EXPECT_EQ(summary.sent, 1u);
  EXPECT_EQ(summary.removed, 1u);
  EXPECT_EQ(Cards().size(), 2u);
}

// Skipped on Xandikos, which would accept the wrong password and let the sync succeed.
TEST_P(SyncEngineTest, AWrongPasswordLeavesTheDatabaseAsItWas) {
  if (!server_.ChecksPassword()) GTEST_SKIP() << server_.Name() << " checks no password";
  MakeBase({kIvanov}, Base());
  const std::string bytes = FileBytes(Base());
  TAccount wrong = server_.Account();
  wrong.password = "неверный";
  TCardDavStore store(wrong);
  TOpenDatabase db(settings_);
  db.Open(Base());
  EXPECT_THROW(Synchronise(db, store, {TConflictPolicy::KeepBoth, wrong.url, wrong.user, "", {}}), ESyncError);
  // Compares the whole file, so even a UID or sync state saved before the refusal would show up.
  EXPECT_EQ(FileBytes(Base()), bytes);
}

// Runs every test of the suite once per server, with ServerName's result at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Servers, SyncEngineTest, ::testing::Values(TServerKind::Radicale, TServerKind::Xandikos),
                         ServerName);
// The parameters belong to one suite, so BothSides needs a line of its own for its tests to run.
INSTANTIATE_TEST_SUITE_P(Servers, BothSides, ::testing::Values(TServerKind::Radicale, TServerKind::Xandikos),
                         ServerName);

}  // namespace
}  // namespace dorvanel::sync::test
