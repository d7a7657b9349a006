#include "Search.h"
#include "Cp1251Literal.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace dorvanel {
namespace {

constexpr const char* kFound = "Найдено "_cp;
constexpr const char* kMaskFault = "Ошибка в маске"_cp;

// Fewer rows than this per thread are not worth starting a thread for.
constexpr int kRowsPerThread = 32768;
constexpr unsigned kMaxThreads = 16;

// The rows of [begin, end) that match, in order; at an invalid mask it stops
// and keeps what it found before that row.
// Any other failure (no memory) is kept to be raised by the caller's thread.
struct TPart {
  std::vector<int> Rows;
  bool MaskError = false;
  std::exception_ptr Failure;
};

void SearchPart(const TTelBase& base, const MaskList& criteria, int begin, int end, TPart& part) {
  try {
    for (int row = begin; row < end; ++row)
      if (RowMatches(criteria, base, row)) part.Rows.push_back(row);
  } catch (const EMaskError&) {
    part.MaskError = true;
  } catch (...) {
    part.Failure = std::current_exception();
  }
}

unsigned ThreadsFor(int rows) {
  const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  return std::max(1u, std::min(cores, static_cast<unsigned>(rows / kRowsPerThread)));
}

}  // namespace

// The rows are split into as many consecutive parts as there are threads; the
// parts are joined in order. A part that meets an invalid mask stops there,
// and the parts after it are dropped, so the result is the one a single pass
// in row order gives.
std::optional<SearchResult> SearchRows(const TTelBase* base, const MaskList& criteria) {
  if (base == nullptr || !base->Loaded()) return std::nullopt;
  const int rows = base->RowCount();
  const unsigned threads = ThreadsFor(rows);
  std::vector<TPart> parts(threads);
  auto bounds = [&](unsigned k) { return static_cast<int>(static_cast<long long>(rows) * k / threads); };
  {
    std::vector<std::jthread> workers;
    for (unsigned k = 1; k < threads; ++k)
      workers.emplace_back([&, k] { SearchPart(*base, criteria, bounds(k), bounds(k + 1), parts[k]); });
    SearchPart(*base, criteria, 0, bounds(1), parts[0]);
  }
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

}  // namespace dorvanel
