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
                 const std::vector<std::uint32_t>& trigrams, int begin, int end, TPart& part) {
  std::vector<int> candidates;
  try {
    index.Candidates(begin, end, trigrams, candidates);
  } catch (...) {
    part.Failure = std::current_exception();
    return;
  }
  TestRows(base, criteria, [&, k = std::size_t{0}]() mutable {
    return k < candidates.size() ? candidates[k++] : -1;
  }, part);
}

// The distinct trigrams of the needles of the criteria before the first that
// can raise an error: every row that the error would stop at holds them, so
// the error comes at the same row as when every row is tested.
std::vector<std::uint32_t> IndexTrigrams(const MaskList& criteria) {
  std::vector<std::uint32_t> trigrams;
  for (const MaskRec& criterion : criteria) {
    if (criterion.MayRaise()) break;
    for (std::uint32_t t : TrigramsOf(criterion.IndexNeedle())) trigrams.push_back(t);
  }
  std::sort(trigrams.begin(), trigrams.end());
  trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
  return trigrams;
}

// When no row holds one of the trigrams, no row reaches beyond the criteria
// they come from: nothing is found, and no thread need look.
bool SomeTrigramNowhere(const TRowIndex& index, const std::vector<std::uint32_t>& trigrams) {
  return std::any_of(trigrams.begin(), trigrams.end(), [&](std::uint32_t t) { return index.RowsHolding(t) == 0; });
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
// needles' trigrams; without one, or without a needle it can serve, every
// row is tested. Either way the rows come in ascending order.
std::optional<SearchResult> SearchRows(const TTelBase* base, const MaskList& criteria, const TRowIndex* index) {
  if (base == nullptr || !base->Loaded()) return std::nullopt;
  if (index != nullptr && index->Generation() != base->Generation()) index = nullptr;
  const std::vector<std::uint32_t> trigrams = index != nullptr ? IndexTrigrams(criteria) : std::vector<std::uint32_t>();
  if (!trigrams.empty() && SomeTrigramNowhere(*index, trigrams)) {
    std::vector<TPart> none;
    return Join(none);
  }
  const int rows = base->RowCount();
  std::vector<TPart> parts(static_cast<std::size_t>((rows + kPartRows - 1) / kPartRows));
  auto search = [&](int k) {
    const int begin = k * kPartRows, end = std::min(rows, begin + kPartRows);
    if (trigrams.empty())
      ScanPart(*base, criteria, begin, end, parts[k]);
    else
      IndexedPart(*base, criteria, *index, trigrams, begin, end, parts[k]);
  };
  // Even a few candidates are worth the pool: they lie all over the store,
  // and one thread would wait on each one's memory in turn.
  TWorkerPool::Shared().Run(static_cast<int>(parts.size()), search);
  return Join(parts);
}

}  // namespace dorvanel
