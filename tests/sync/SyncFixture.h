#pragma once
// A database and a real CardDAV server for the engine's tests: the rows of
// a database file as (fields, UID), a sync of it as the program runs one,
// and the cards the server holds.

#include "CardDavStore.h"
#include "CardModel.h"
#include "DavServer.h"
#include "ExchangeFixture.h"
#include "OpenDatabase.h"
#include "PhoneClient.h"
#include "SyncEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvanel::sync::test {

struct TRow {
  TFields fields;
  std::string uid;
};

inline std::string ServerName(const ::testing::TestParamInfo<TServerKind>& server) {
  return server.param == TServerKind::Radicale ? "Radicale" : "Xandikos";
}

class SyncFixture : public dorvanel::test::ProgramFolderTest,
                    public ::testing::WithParamInterface<TServerKind> {
 protected:
  std::string Base(const std::string& name = "base.alz") const { return folder_.Path(name); }

  void MakeBase(const std::vector<TFields>& rows, const std::string& path) {
    TTelBase store;
    for (const TFields& fields : rows) {
      const int row = store.AddRow();
      for (const auto& [code, value] : fields) store.AddField(row, code, value);
    }
    TOpenDatabase db(settings_);
    db.Load(path, store.SaveToStream());
  }

  std::vector<TRow> Rows(const std::string& path) {
    TOpenDatabase db(settings_);
    db.Open(path);
    std::vector<TRow> rows;
    for (int r = 0; r < db.LoadedRows()->RowCount(); ++r)
      rows.push_back({FieldsOfRow(db.LoadedRows()->Row(r)), UidOfRow(db.LoadedRows()->Row(r))});
    return rows;
  }

  // Changes the rows of the file as the window would, then saves them.
  template <class F>
  void Edit(const std::string& path, F&& change) {
    TOpenDatabase db(settings_);
    db.Open(path);
    change(*db.LoadedRows());
    ASSERT_TRUE(db.SaveRows());
  }

  TSyncSummary Sync(const std::string& path, TConflictPolicy policy = TConflictPolicy::KeepBoth,
                    TCardStore* through = nullptr) {
    TOpenDatabase db(settings_);
    db.Open(path);
    TCardDavStore store(server_.Account());
    return Synchronise(db, through ? *through : store,
                       {policy, server_.BookUrl(), server_.Account().user, "", {}});
  }

  // Every card of the book, by UID.
  std::map<std::string, std::string> Cards() {
    TCardDavStore store(server_.Account());
    std::vector<std::string> hrefs;
    for (const TCardRef& ref : store.ChangesSince("").changed) hrefs.push_back(ref.href);
    std::map<std::string, std::string> cards;
    for (const TCard& card : store.Fetch(hrefs)) {
      EXPECT_TRUE(cards.emplace(CardUid(card.text), card.text).second) << "two cards of one UID";
    }
    EXPECT_EQ(cards.size(), hrefs.size());
    return cards;
  }

  // Each row's fields by UID, checking that no UID is held twice.
  std::map<std::string, TFields> RowsByUid(const std::string& path) {
    std::map<std::string, TFields> rows;
    for (TRow& row : Rows(path)) {
      EXPECT_FALSE(row.uid.empty());
      EXPECT_TRUE(rows.emplace(row.uid, std::move(row.fields)).second) << "two rows of one UID";
    }
    return rows;
  }

  TDavServer server_{{GetParam()}};
  TPhoneClient phone_{server_.Account()};
  TCardMapper mapper_;
};

}  // namespace dorvanel::sync::test
