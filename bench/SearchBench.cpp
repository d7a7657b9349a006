// The search on every key press at scale: a million generated contacts,
// twelve shapes of search, each timed in the row store and, side by side, in
// SQLite holding the same folded fields: a plain table scanned with LIKE/GLOB,
// and SQLite's best form for the shape (a B-tree index for prefixes, an FTS5
// trigram index for words within values; masks have none, so their best form
// is the scan). Before timing, each must
// find the same rows as the row store. The row store searches twice: by
// scanning every row, and with its trigram index of the folded values
// (built beforehand; its build is timed on its own, with its size).
#include "ContactGen.h"
#include "Cp1251.h"
#include "Search.h"
#include "IndexKeeper.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace dorvanel;
using namespace dorvanel::bench;

namespace {

constexpr int kRows = 1000000;

// Surname, first name and patronymic; the city.
const std::string kNameTypes = "\"*7";
const std::string kCityType = "5";

std::string W(const char* utf8) { return Utf8ToCp1251(utf8).value(); }

const std::string kAllTypes = "\"*7-8134!,25690F";

struct Scenario {
  const char* name;
  std::vector<InputLine> lines;
  // The same search in SQL over f(row, code, v), v the folded value in UTF-8,
  // and over its FTS5 twin t(v, row, code); ?1 to ?3 are bound to `params`.
  const char* sql;
  const char* best;
  std::vector<std::string> params;
};

// The usual forms: over the name types or all types, a scan with LIKE, a
// B-tree range for a prefix, the trigram index for a word within values.
constexpr const char* kNamesLike = "SELECT row FROM f WHERE code IN (34, 42, 55) AND v LIKE ?1";
constexpr const char* kNamesRange =
    "SELECT DISTINCT row FROM fi WHERE v >= ?2 AND v < ?3 AND code IN (34, 42, 55) ORDER BY row";
constexpr const char* kNamesTrigram =
    "SELECT DISTINCT row FROM t WHERE v LIKE ?1 AND code IN (34, 42, 55) ORDER BY row";
constexpr const char* kAllLike = "SELECT row FROM f WHERE v LIKE ?1";
constexpr const char* kAllTrigram = "SELECT DISTINCT row FROM t WHERE v LIKE ?1 ORDER BY row";

std::vector<Scenario> Scenarios() {
  return {
      {"StartsWith", {{W("иван"), kNameTypes, kStartsWith}},
       kNamesLike, kNamesRange,
       {"ИВАН%", "ИВАН", "ИВАО"}},
      {"StartsWithShort", {{W("а"), kNameTypes, kStartsWith}},
       kNamesLike, kNamesRange,
       {"А%", "А", "Б"}},
      {"Contains", {{W("ван"), kNameTypes, kContains}},
       kNamesLike, kNamesTrigram, {"%ВАН%"}},
      {"ContainsAllTypes", {{W("ова"), kAllTypes, kContains}},
       kAllLike, kAllTrigram, {"%ОВА%"}},
      {"Mask", {{W("[А-Г]*ова"), kNameTypes, kByMask}},
       "SELECT row FROM f WHERE code IN (34, 42, 55) AND v GLOB ?1",
       "SELECT row FROM f WHERE code IN (34, 42, 55) AND v GLOB ?1", {"[А-Г]*ОВА"}},
      {"MaskAllTypes", {{W("*@*.ru"), kAllTypes, kByMask}},
       "SELECT row FROM f WHERE v GLOB ?1",
       "SELECT row FROM f WHERE v GLOB ?1", {"*@*.RU"}},
      {"TwoLines", {{W("иван"), kNameTypes, kStartsWith}, {W("моск"), kCityType, kStartsWith}},
       "SELECT row FROM f WHERE code IN (34, 42, 55) AND v LIKE ?1 "
       "INTERSECT SELECT row FROM f WHERE code = 53 AND v LIKE ?2",
       "SELECT row FROM fi WHERE v >= ?3 AND v < ?4 AND code IN (34, 42, 55) "
       "INTERSECT SELECT row FROM fi WHERE v >= ?5 AND v < ?6 AND code = 53",
       {"ИВАН%", "МОСК%", "ИВАН", "ИВАО", "МОСК", "МОСЛ"}},
      {"ThreeWords", {{W("петр иван серг"), kNameTypes, kStartsWith}},
       "SELECT row FROM f WHERE code IN (34, 42, 55) AND v LIKE ?1 "
       "INTERSECT SELECT row FROM f WHERE code IN (34, 42, 55) AND v LIKE ?2 "
       "INTERSECT SELECT row FROM f WHERE code IN (34, 42, 55) AND v LIKE ?3",
       "SELECT row FROM fi WHERE v >= ?4 AND v < ?5 AND code IN (34, 42, 55) "
       "INTERSECT SELECT row FROM fi WHERE v >= ?6 AND v < ?7 AND code IN (34, 42, 55) "
       "INTERSECT SELECT row FROM fi WHERE v >= ?8 AND v < ?9 AND code IN (34, 42, 55)",
       {"ПЕТР%", "ИВАН%", "СЕРГ%", "ПЕТР", "ПЕТС", "ИВАН", "ИВАО", "СЕРГ", "СЕРД"}},
      {"PhoneCode", {{"(916)", "134!", kContains}},
       "SELECT row FROM f WHERE code IN (49, 51, 52, 33) AND v LIKE ?1",
       "SELECT DISTINCT row FROM t WHERE v LIKE ?1 AND code IN (49, 51, 52, 33) ORDER BY row", {"%(916)%"}},
      {"ContainsDigits", {{"123", kAllTypes, kContains}},
       kAllLike, kAllTrigram, {"%123%"}},
      // A birthday's beginning that a dozen rows hold.
      {"RarePrefix", {{"17.03.196", "9", kStartsWith}},
       "SELECT row FROM f WHERE code = 57 AND v LIKE ?1",
       "SELECT DISTINCT row FROM fi WHERE v >= ?2 AND v < ?3 AND code = 57 ORDER BY row",
       {"17.03.196%", "17.03.196", "17.03.197"}},
      {"NothingFoundPrefix", {{W("щщщ"), kNameTypes, kStartsWith}},
       kNamesLike, kNamesRange,
       {"ЩЩЩ%", "ЩЩЩ", "ЩЩЪ"}},
      {"NothingFound", {{W("щщщ"), kAllTypes, kContains}},
       kAllLike, kAllTrigram, {"%ЩЩЩ%"}},
  };
}

// The generated rows as a database holds them: saved and loaded again, so
// that their folded values are FoldText's.
TTelBase& Base() {
  static std::unique_ptr<TTelBase> base = [] {
    UseShippedCatalogue();
    std::string stream;
    {
      TTelBase staging;
      FillStore(staging, kRows);
      stream = staging.SaveToStream();
    }
    auto loaded = std::make_unique<TTelBase>();
    loaded->LoadFromStream(stream);
    return loaded;
  }();
  return *base;
}

const TRowIndex& Index() {
  static std::unique_ptr<TRowIndex> index = [] {
    std::atomic<bool> stop{false};
    return TRowIndex::Build(Base(), stop, TIndexKeeper::DefaultThreads());
  }();
  return *index;
}

// What the store holds: each field's slot and bytes (the folded form too
// where it differs) and each row's slot.
std::size_t StoreBytes(const TTelBase& base) {
  std::size_t bytes = 0;
  for (int r = 0; r < base.RowCount(); ++r) {
    bytes += sizeof(RowSlot);
    for (FieldRef field : base.Row(r))
      bytes += sizeof(FieldSlot) + field.Value.size() + (field.Value.data() == field.Folded.data() ? 0 : field.Folded.size());
  }
  return bytes;
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// One table of all fields, in row order, without an index (a full scan, like
// the row store's), and the same fields indexed: fi with a B-tree on the
// value, t an FTS5 trigram index.
sqlite3* Sqlite() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    Check(sqlite3_open(":memory:", &d), d);
    Check(sqlite3_exec(d, "PRAGMA case_sensitive_like = ON; CREATE TABLE f(row INTEGER, code INTEGER, v TEXT);"
                       "CREATE VIRTUAL TABLE t USING fts5(v, row UNINDEXED, code UNINDEXED, "
                       "tokenize = 'trigram'); BEGIN;", nullptr, nullptr, nullptr), d);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* insertFts = nullptr;
    Check(sqlite3_prepare_v2(d, "INSERT INTO f VALUES (?1, ?2, ?3)", -1, &insert, nullptr), d);
    Check(sqlite3_prepare_v2(d, "INSERT INTO t(row, code, v) VALUES (?1, ?2, ?3)", -1, &insertFts, nullptr), d);
    const TTelBase& base = Base();
    for (int r = 0; r < base.RowCount(); ++r) {
      for (FieldRef field : base.Row(r)) {
        const std::string v = Cp1251ToUtf8(field.Folded);
        for (sqlite3_stmt* q : {insert, insertFts}) {
          sqlite3_bind_int(q, 1, r);
          sqlite3_bind_int(q, 2, field.TypeCode);
          sqlite3_bind_text(q, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          Check(sqlite3_step(q), d);
          sqlite3_reset(q);
        }
      }
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(insertFts);
    Check(sqlite3_exec(d, "COMMIT; CREATE TABLE fi AS SELECT * FROM f; CREATE INDEX fiv ON fi(v);",
                       nullptr, nullptr, nullptr), d);
    return d;
  }();
  return db;
}

// The distinct matching rows, ascending (fields come in row order, so the
// repeats of a row are neighbours).
std::vector<int> RunSql(sqlite3_stmt* query) {
  std::vector<int> rows;
  while (sqlite3_step(query) == SQLITE_ROW) {
    const int r = sqlite3_column_int(query, 0);
    if (rows.empty() || rows.back() != r) rows.push_back(r);
  }
  sqlite3_reset(query);
  return rows;
}

std::vector<int> RunOurs(const Scenario& s, const TRowIndex* index = nullptr) {
  return SearchRows(&Base(), BuildCriteria(s.lines, false), index)->Rows;
}

void BM_RowStore(benchmark::State& state, const Scenario& s, bool indexed) {
  const TRowIndex* index = indexed ? &Index() : nullptr;
  if (indexed && RunOurs(s, index) != RunOurs(s)) {
    state.SkipWithError("the index and the scan found different rows");
    return;
  }
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<int> rows = RunOurs(s, index);
    found = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_Sqlite(benchmark::State& state, const Scenario& s, const char* sql) {
  sqlite3* db = Sqlite();
  sqlite3_stmt* query = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &query, nullptr), db);
  for (int i = 0; i < sqlite3_bind_parameter_count(query); ++i)
    sqlite3_bind_text(query, i + 1, s.params[i].c_str(), -1, SQLITE_TRANSIENT);
  if (RunSql(query) != RunOurs(s)) {
    state.SkipWithError("SQLite and the row store found different rows");
  } else {
    std::size_t found = 0;
    for (auto _ : state) found = RunSql(query).size();
    state.counters["found"] = static_cast<double>(found);
  }
  sqlite3_finalize(query);
}

// The floor of every search: each field of each row read once through the
// store's field references, with nothing tested.
void BM_ReadAllFields(benchmark::State& state) {
  const TTelBase& base = Base();
  std::size_t fields = 0;
  for (auto _ : state) {
    unsigned sum = 0;
    fields = 0;
    for (int r = 0; r < base.RowCount(); ++r)
      for (FieldRef field : base.Row(r)) {
        sum += field.TypeCode;
        ++fields;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_ReadAllFields)->Name("Search/RowStore/ReadAllFields")->Unit(benchmark::kMicrosecond);

// The index's build from the rows, as the background build after opening
// runs it, with its size beside the store's.
void BM_BuildIndex(benchmark::State& state) {
  const TTelBase& base = Base();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    bytes = TRowIndex::Build(base, stop, TIndexKeeper::DefaultThreads())->MemoryBytes();
  }
  const std::size_t store = StoreBytes(base);
  state.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["store_MB"] = static_cast<double>(store) / 1e6;
  state.counters["index_share"] = static_cast<double>(bytes) / static_cast<double>(store);
}
BENCHMARK(BM_BuildIndex)->Name("Search/RowStore/BuildIndex")->Unit(benchmark::kMicrosecond)->Iterations(3);

// Registered at start-up so that each scenario appears once per engine.
const bool kRegistered = [] {
  static const std::vector<Scenario> scenarios = Scenarios();
  for (const Scenario& s : scenarios) {
    // CPU is the whole process's: the row store searches on several threads.
    benchmark::RegisterBenchmark((std::string("Search/RowStore/") + s.name).c_str(), BM_RowStore, s, false)
        ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((std::string("Search/RowStoreIndexed/") + s.name).c_str(), BM_RowStore, s, true)
        ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((std::string("Search/SqliteScan/") + s.name).c_str(), BM_Sqlite, s, s.sql)
        ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((std::string("Search/SqliteBest/") + s.name).c_str(), BM_Sqlite, s, s.best)
        ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
