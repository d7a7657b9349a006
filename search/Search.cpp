#include "Search.h"
#include "Cp1251Literal.h"
#include "WorkerPool.h"

#include <algorithm>
#include <exception>

namespace dorvanel {
namespace {

constexpr const char* kFound = "Найдено "_cp;
constexpr const char* kMaskFault = "Ошибка в маске"_cp;

// The rows are searched in parts of this many, each part taken by whichever
// thread is free; a power of two, so that no part straddles an index block.
constexpr int kPartRows = 16384;
static_assert(TRowIndex::kBlockRows % kPartRows == 0);

// The rows of one part that match, in order; at an invalid mask it stops
// and keeps what it found before that row.
// Any other failure (no memory) is kept to be raised by the caller's thread.
struct TPart {
  std::vector<int> Rows;
  bool MaskError = false;
  std::exception_ptr Failure;
};

// Tests each row that `next` gives, in ascending order, until it gives -1.
template <class Next>
void TestRows(const TTelBase& base, const MaskList& criteria, Next next, TPart& part) {
  try {
    for (int row; (row = next()) >= 0;)
      if (RowMatches(criteria, base, row)) part.Rows.push_back(row);
  } catch (const EMaskError&) {
    part.MaskError = true;
  } catch (...) {
    part.Failure = std::current_exception();
  }
}

void ScanPart(const TTelBase& base, const MaskList& criteria, int begin, int end, TPart& part) {
  TestRows(base, criteria, [row = begin, end]() mutable { return row < end ? row++ : -1; }, part);
}

void IndexedPart(const TTelBase& base, const MaskList& criteria, const TRowIndex& index,
                 const std::vector<std::uint32_t>& keys, int begin, int end, TPart& part) {
  std::vector<int> candidates;
  try {
    index.Candidates(begin, end, keys, candidates);
  } catch (...) {
    part.Failure = std::current_exception();
    return;
  }
  TestRows(base, criteria, [&, k = std::size_t{0}]() mutable {
    return k < candidates.size() ? candidates[k++] : -1;
  }, part);
}

// The distinct index keys of the criteria before the first that can raise an
// error (the trigrams of the needles, the line starts of words to start
// with): every row that the error would stop at holds them, so the error
// comes at the same row as when every row is tested.
std::vector<std::uint32_t> IndexKeys(const MaskList& criteria) {
  std::vector<std::uint32_t> keys;
  for (const MaskRec& criterion : criteria) {
    if (criterion.MayRaise()) break;
    for (std::uint32_t t : TrigramsOf(criterion.IndexNeedle())) keys.push_back(t);
    if (!criterion.LineHead().empty()) keys.push_back(LineStartKey(criterion.LineHead()));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// The rows holding the rarest of the keys: none of the others can match.
int FewestHolding(const TRowIndex& index, const std::vector<std::uint32_t>& keys) {
  int fewest = index.RowCount();
  for (std::uint32_t k : keys) fewest = std::min(fewest, index.RowsHolding(k));
  return fewest;
}

// The parts joined in order. A part that met an invalid mask ends the
// result there, so it is the one a single pass in row order gives.
SearchResult Join(std::vector<TPart>& parts) {
  for (const TPart& part : parts)
    if (part.Failure) std::rethrow_exception(part.Failure);
  SearchResult result;
  for (TPart& part : parts) {
    result.Rows.insert(result.Rows.end(), part.Rows.begin(), part.Rows.end());
    if (part.MaskError) {
      result.MaskError = true;
      result.Status = kMaskFault;
      return result;
    }
  }
  result.Status = kFound + std::to_string(result.Rows.size());
  return result;
}

}  // namespace

// An index of the present rows narrows each part to the rows that hold the
// criteria's keys; without one, or without a criterion it can serve, every
// row is tested. Either way the rows come in ascending order.
std::optional<SearchResult> SearchRows(const TTelBase* base, const MaskList& criteria, const TRowIndex* index) {
  if (base == nullptr || !base->Loaded()) return std::nullopt;
  if (index != nullptr && index->Generation() != base->Generation()) index = nullptr;
  std::vector<std::uint32_t> keys = index != nullptr ? IndexKeys(criteria) : std::vector<std::uint32_t>();
  const int rows = base->RowCount();
  const int fewest = keys.empty() ? rows : FewestHolding(*index, keys);
  if (fewest == 0) {  // no row gets past the criteria the keys come from
    std::vector<TPart> none;
    return Join(none);
  }
  // Candidates in most rows are tested no faster than every row in turn.
  if (fewest > rows / 2) keys.clear();
  // Candidates that fill no more than one part are found and tested on this
  // thread, a whole index block at a time: waking the pool would cost more
  // time on other threads than it saves.
  if (!keys.empty() && fewest <= kPartRows) {
    std::vector<TPart> blocks(static_cast<std::size_t>((rows + TRowIndex::kBlockRows - 1) / TRowIndex::kBlockRows));
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      const int begin = static_cast<int>(k) * TRowIndex::kBlockRows;
      IndexedPart(*base, criteria, *index, keys, begin, std::min(rows, begin + TRowIndex::kBlockRows), blocks[k]);
    }
    return Join(blocks);
  }
  std::vector<TPart> parts(static_cast<std::size_t>((rows + kPartRows - 1) / kPartRows));
  auto search = [&](int k) {
    const int begin = k * kPartRows, end = std::min(rows, begin + kPartRows);
    if (keys.empty())
      ScanPart(*base, criteria, begin, end, parts[k]);
    else
      IndexedPart(*base, criteria, *index, keys, begin, end, parts[k]);
  };
  // More candidates are worth the pool: they lie all over the store, and
  // one thread would wait on each one's memory in turn.
  TWorkerPool::Shared().Run(static_cast<int>(parts.size()), search);
  return Join(parts);
}

}  // namespace dorvanel
