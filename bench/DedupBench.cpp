// The search for duplicates over a million generated contacts: rows of
// ContactGen made distinct people (their own surnames, addresses and
// numbers), duplicates planted among them in the ways people write one
// contact twice, and look-alikes that must stay apart (namesakes with
// nothing else in common, colleagues on one switchboard number). Reports the
// time of one search, its peak memory, and its precision and recall on the
// planted pairs.

#include "ContactGen.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "DuplicateFinder.h"
#include "FieldRoles.h"
#include "TelBase.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace dorvanel;
using bench::ContactRow;

constexpr int kRows = 1000000;
constexpr int kPlanted = 60000;    // each a copy of a person written before
constexpr int kLookAlikes = 20000;
constexpr unsigned char kSurname = '"', kName = '*', kPatronymic = '7', kPosition = '8', kWorkPhone = '1',
                        kMobile = '4', kMail = ',', kCity = '5';

class Population {
 public:
  std::uint64_t Random() { return random_(); }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Random() % n); }

  // A ContactGen row made one person's own: a surname of syllables, a
  // login of their own, and always a number or an address to find them by.
  ContactRow Person() {
    ContactRow row = gen_.Next();
    bool contact = false;
    for (auto& [code, value] : row) {
      if (code == kSurname) value = Surname(value.back() == "а"_cp[0]);
      if (code == kMail) value = "u" + std::to_string(Random() % 1000000000) + value.substr(value.find('@'));
      contact = contact || code == kMail || code == kWorkPhone || code == kMobile;
    }
    if (!contact) row.emplace_back(kMobile, Phone());
    return row;
  }

  std::string Phone() {
    std::string digits = std::to_string(9000000000ull + Random() % 1000000000ull);
    return "+7 (" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6, 2) + "-" +
           digits.substr(8);
  }

  // The same person written again, in one of the ways it happens.
  ContactRow Variant(ContactRow row) {
    switch (Below(6)) {
      case 0:  // "+7 (495) 123-45-67" as "8 (495) 123-45-67" or "+74951234567"
        for (auto& [code, value] : row)
          if (code == kWorkPhone || code == kMobile) value = Below(2) ? "8" + value.substr(2) : Digits(value);
        break;
      case 1:  // ё written е, and the other way
        for (auto& [code, value] : row)
          if (code == kSurname || code == kName || code == kPatronymic)
            for (char& c : value) c = c == "ё"_cp[0] ? "е"_cp[0] : c == "е"_cp[0] ? "ё"_cp[0] : c;
        break;
      case 2:  // another letter case
        for (auto& [code, value] : row)
          if (code == kSurname || code == kName) value = SysUpper(value);
        break;
      case 3:  // a typo in the surname
        for (auto& [code, value] : row)
          if (code == kSurname) value[1 + Below(value.size() - 3)] = "ы"_cp[0];
        break;
      case 4:  // the full name in one field
        row = FullNameInOneField(std::move(row));
        break;
      default:  // fields added and some left out
        row.emplace_back(kMobile, Phone());
        row.emplace_back(kPosition, "директор"_cp);
        std::erase_if(row, [](const auto& f) { return f.first == kPatronymic; });
        break;
    }
    return row;
  }

  // The same name with nothing else in common.
  ContactRow Namesake(const ContactRow& row) {
    ContactRow other;
    for (const auto& f : row)
      if (f.first == kSurname || f.first == kName || f.first == kPatronymic) other.push_back(f);
    other.emplace_back(kMobile, Phone());
    return other;
  }

  // Someone else on the same number.
  ContactRow Colleague(const ContactRow& row) {
    ContactRow other = Person();
    std::erase_if(other, [](const auto& f) { return f.first == kWorkPhone || f.first == kMobile || f.first == kMail; });
    for (const auto& f : row)
      if (f.first == kWorkPhone || f.first == kMobile) other.push_back(f);
    return other;
  }

 private:
  std::string Surname(bool woman) {
    static const char* const kSyllables[] = {"ба", "ве", "го", "да", "ле", "ми", "но", "ра", "со", "ту",
                                             "фе", "ха", "че", "шу", "ка", "ло", "пё", "ро", "зи", "жу",
                                             "ва", "ге", "ду", "ки", "ма", "не", "пи", "ре", "си", "ты"};
    std::string surname;
    for (int i = 0, n = 3 + static_cast<int>(Below(2)); i < n; ++i)
      surname += Utf8ToCp1251(kSyllables[Below(std::size(kSyllables))]).value();
    surname[0] = SysUpper(surname.substr(0, 1))[0];
    return surname + "ов"_cp + (woman ? "а"_cp : "");
  }
  static std::string Digits(const std::string& phone) {
    std::string digits = "+";
    for (char c : phone)
      if (c >= '0' && c <= '9') digits += c;
    return digits;
  }
  static ContactRow FullNameInOneField(ContactRow row) {
    std::string full;
    for (unsigned char part : {kSurname, kName, kPatronymic})
      for (const auto& [code, value] : row)
        if (code == part) full += (full.empty() ? "" : " ") + value;
    std::erase_if(row, [](const auto& f) { return f.first == kSurname || f.first == kName || f.first == kPatronymic; });
    row.insert(row.begin(), {kSurname, full});
    return row;
  }

  bench::ContactGen gen_{7};
  std::mt19937_64 random_{7};
};

struct Planted {
  TTelBase store;
  std::set<std::pair<int, int>> pairs;  // the planted duplicates, lower row first
};

void Add(TTelBase& store, const ContactRow& row) {
  const int r = store.AddRow();
  for (const auto& [code, value] : row) store.AddField(r, code, value);
}

// Rows of people, then the copies and look-alikes of earlier ones, shuffled in
// among them by where they stand.
Planted& Base() {
  static Planted* planted = [] {
    bench::UseShippedCatalogue();
    auto* p = new Planted;
    Population people;
    std::vector<ContactRow> rows;
    const int persons = kRows - kPlanted - kLookAlikes;
    for (int i = 0; i < persons; ++i) rows.push_back(people.Person());
    std::vector<std::pair<int, ContactRow>> extra;  // (original, row); -1: a look-alike
    for (int i = 0; i < kPlanted; ++i) {
      const int original = static_cast<int>(people.Below(persons));
      extra.emplace_back(original, people.Variant(rows[original]));
    }
    for (int i = 0; i < kLookAlikes; ++i) {
      const ContactRow& of = rows[people.Below(persons)];
      extra.emplace_back(-1, i % 2 ? people.Namesake(of) : people.Colleague(of));
    }
    for (const ContactRow& row : rows) Add(p->store, row);
    for (const auto& [original, row] : extra) {
      const int at = p->store.RowCount();
      Add(p->store, row);
      if (original >= 0) p->pairs.emplace(original, at);
    }
    // Copies of one person are duplicates of each other as well.
    std::vector<std::vector<int>> copies(persons);
    for (const auto& [a, b] : p->pairs) copies[a].push_back(b);
    for (const std::vector<int>& c : copies)
      for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = i + 1; j < c.size(); ++j) p->pairs.emplace(c[i], c[j]);
    return p;
  }();
  return *planted;
}

// The heap the process holds and the most it held since ResetPeak: the
// resident memory would not tell, since the search reuses what building the
// rows freed.
std::atomic<std::size_t> heapBytes{0}, heapPeak{0};
void ResetPeak() { heapPeak = heapBytes.load(); }
double HeapMB(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

void BM_FindDuplicates(benchmark::State& state) {
  Planted& base = Base();
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(base.store.Types());
  std::vector<dedup::TDuplicateGroup> groups;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    groups.clear();
    const std::size_t before = heapBytes;
    ResetPeak();
    state.ResumeTiming();
    groups = dedup::TDuplicateFinder(roles, "RU").Find(base.store).value();
    state.PauseTiming();
    peak = HeapMB(heapPeak - before);
    state.ResumeTiming();
  }
  std::size_t found = 0, right = 0;
  for (const dedup::TDuplicateGroup& g : groups)
    for (std::size_t i = 0; i < g.rows.size(); ++i)
      for (std::size_t j = i + 1; j < g.rows.size(); ++j) {
        ++found;
        right += base.pairs.count({g.rows[i], g.rows[j]});
      }
  state.counters["rows"] = base.store.RowCount();
  state.counters["groups"] = static_cast<double>(groups.size());
  state.counters["peak_MB"] = peak;
  state.counters["precision"] = found ? static_cast<double>(right) / static_cast<double>(found) : 0;
  state.counters["recall"] = static_cast<double>(right) / static_cast<double>(base.pairs.size());
}
BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kSecond)->Iterations(1);

// A million copies of one row: one block of a million, still linear.
void BM_OneRowAMillionTimes(benchmark::State& state) {
  bench::UseShippedCatalogue();
  TTelBase store;
  for (int i = 0; i < kRows; ++i)
    Add(store, {{kSurname, "Иванов"_cp}, {kName, "Иван"_cp}, {kWorkPhone, "+7 (495) 123-45-67"}, {kCity, "Москва"_cp}});
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(store.Types());
  std::size_t largest = 0;
  for (auto _ : state) largest = dedup::TDuplicateFinder(roles, "RU").Find(store).value().at(0).rows.size();
  state.counters["group_rows"] = static_cast<double>(largest);
}
BENCHMARK(BM_OneRowAMillionTimes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// The replacements go together: what this new gives, this delete frees with
// free, which the compiler cannot see through the inlined allocators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const std::size_t now = heapBytes += malloc_usable_size(p);
  for (std::size_t peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {}
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  heapBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

BENCHMARK_MAIN();
