#include "RowIndex.h"

#include "Lines.h"

#include <algorithm>
#include <bit>
#include <new>
#include <thread>

namespace dorvanel {
namespace {

using Postings = TRowIndex::Postings;
using Block = TRowIndex::Block;

constexpr std::uint32_t kNoKey = ~std::uint32_t{0};  // keys have 26 bits
constexpr int kStopPoll = 4096;                          // rows between looks at `stop`

// Calls visit(trigram) for each trigram of `text`, repeats included.
template <class Visit>
void EachTrigram(std::string_view text, Visit visit) {
  if (text.size() < 3) return;
  std::uint32_t t = static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
  for (std::size_t i = 2; i < text.size(); ++i) {
    t = (t << 8 | static_cast<unsigned char>(text[i])) & 0xFFFFFF;
    visit(t);
  }
}

// One block's keys while it is built: open addressing.
// `last` is the last row that counted the key, so each row counts once.
class TKeyTable {
 public:
  struct Entry {
    std::uint32_t key = kNoKey;
    std::uint32_t count = 0;
    std::uint32_t bytes = 0;   // of the gaps
    std::uint32_t cursor = 0;  // where the next gap or the bitmap goes, while filling
    int last = -1;
  };

  TKeyTable() : entries_(1 << 14) {}

  Entry& operator[](std::uint32_t key) {
    for (std::size_t i = Slot(key);; i = (i + 1) & (entries_.size() - 1)) {
      Entry& e = entries_[i];
      if (e.key == key) return e;
      if (e.key != kNoKey) continue;
      if (2 * ++used_ > entries_.size()) {
        Grow();
        return (*this)[key];
      }
      e.key = key;
      return e;
    }
  }
  std::vector<Entry>& Entries() { return entries_; }

 private:
  std::size_t Slot(std::uint32_t key) const {
    return (key * 0x9E3779B1u) >> (32 - std::countr_zero(entries_.size()));
  }
  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    used_ = 0;
    for (const Entry& e : old)
      if (e.key != kNoKey) (*this)[e.key] = e;
  }

  std::vector<Entry> entries_;
  std::size_t used_ = 0;
};

// Calls visit(key) for the first byte and the first two bytes of each line
// of `text`; an empty line gives none.
template <class Visit>
void EachLineStart(std::string_view text, Visit visit) {
  AnyLine(text, [&](std::string_view line) {
    if (!line.empty()) visit(LineStartKey(line.substr(0, 1)));
    if (line.size() >= 2) visit(LineStartKey(line.substr(0, 2)));
    return false;
  });
}

// Calls visit(key, offset) for every key of every folded value of rows
// [begin, end), offset counting from begin. False when stopped.
template <class Visit>
bool EachRowKey(const TTelBase& base, int begin, int end, const std::atomic<bool>& stop, Visit visit) {
  for (int row = begin; row < end; ++row) {
    if ((row - begin) % kStopPoll == 0 && stop.load(std::memory_order_relaxed)) return false;
    const int offset = row - begin;
    for (FieldRef field : base.Row(row)) {
      EachTrigram(field.Folded, [&](std::uint32_t t) { visit(t, offset); });
      EachLineStart(field.Folded, [&](std::uint32_t k) { visit(k, offset); });
    }
  }
  return true;
}

// The bytes of the number; seven bits a byte.
std::uint32_t VarintBytes(std::uint32_t n) { return n < 0x80 ? 1 : n < 0x4000 ? 2 : 3; }

void PutVarint(std::uint8_t*& p, std::uint32_t n) {
  for (; n >= 0x80; n >>= 7) *p++ = static_cast<std::uint8_t>(n | 0x80);
  *p++ = static_cast<std::uint8_t>(n);
}

// A list's rows one by one, ascending; the gap before the first row counts
// from -1, so that every gap is at least 1.
class TListReader {
 public:
  // A bitmap's reader reads nothing.
  TListReader(const Block& block, const Postings& p)
      : at_(p.bytes == 0 ? nullptr : block.gaps.data() + p.offset), end_(at_ + p.bytes) {}
  // The list's first row at or after `row`, or kBlockRows past the end.
  int SkipTo(int row) {
    while (row_ < row) {
      if (at_ == end_) return row_ = TRowIndex::kBlockRows;
      std::uint32_t gap = 0;
      for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *at_++;
        gap |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (b < 0x80) break;
      }
      row_ += static_cast<int>(gap);
    }
    return row_;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
  int row_ = -1;
};

// Two passes over the rows: the first counts each key's rows and the
// bytes of their gaps, so that every list is laid out at its final size
// (a bitmap where that is smaller), the second fills them in.
bool BuildBlock(const TTelBase& base, int begin, int end, const std::atomic<bool>& stop, Block& block) {
  TKeyTable table;
  const bool counted = EachRowKey(base, begin, end, stop, [&](std::uint32_t t, int row) {
    TKeyTable::Entry& e = table[t];
    if (e.last != row) {
      e.bytes += VarintBytes(static_cast<std::uint32_t>(row - e.last));
      e.last = row;
      ++e.count;
    }
  });
  if (!counted) return false;
  std::vector<TKeyTable::Entry*> present;
  for (TKeyTable::Entry& e : table.Entries())
    if (e.key != kNoKey) present.push_back(&e);
  std::sort(present.begin(), present.end(), [](auto* a, auto* b) { return a->key < b->key; });
  block.lists.reserve(present.size());
  std::size_t gaps = 0, words = 0;
  for (TKeyTable::Entry* e : present) {
    if (e->bytes > 8 * TRowIndex::kBitmapWords) e->bytes = 0;  // a bitmap
    std::size_t& room = e->bytes == 0 ? words : gaps;
    e->cursor = static_cast<std::uint32_t>(room);
    block.lists.push_back({e->key, e->count, e->cursor, e->bytes});
    room += e->bytes == 0 ? TRowIndex::kBitmapWords : e->bytes;
    e->last = -1;
  }
  block.gaps.resize(gaps);
  block.bits.resize(words);
  return EachRowKey(base, begin, end, stop, [&](std::uint32_t t, int row) {
    TKeyTable::Entry& e = table[t];
    if (e.last == row) return;
    if (e.bytes == 0) {
      block.bits[e.cursor + (row >> 6)] |= std::uint64_t{1} << (row & 63);
    } else {
      std::uint8_t* p = block.gaps.data() + e.cursor;
      PutVarint(p, static_cast<std::uint32_t>(row - e.last));
      e.cursor = static_cast<std::uint32_t>(p - block.gaps.data());
    }
    e.last = row;
  });
}

const Postings* Find(const std::vector<Postings>& lists, std::uint32_t key) {
  auto at = std::lower_bound(lists.begin(), lists.end(), key,
                             [](const Postings& p, std::uint32_t k) { return p.key < k; });
  return at != lists.end() && at->key == key ? &*at : nullptr;
}

bool IsBitmap(const Postings& p) { return p.bytes == 0; }

bool BitSet(const Block& block, const Postings& p, int row) {
  return (block.bits[p.offset + static_cast<std::size_t>(row >> 6)] >> (row & 63)) & 1;
}

// The rows of [lo, hi) that are in every bitmap, found word by word.
void AndBitmaps(const Block& block, std::span<const Postings* const> lists, int lo, int hi, int base,
                std::vector<int>& rows) {
  for (int w = lo >> 6; w << 6 < hi; ++w) {
    std::uint64_t word = ~std::uint64_t{0};
    for (const Postings* p : lists) word &= block.bits[p->offset + static_cast<std::size_t>(w)];
    if (w << 6 < lo) word &= ~std::uint64_t{0} << (lo & 63);
    if ((w + 1) << 6 > hi) word &= ~(~std::uint64_t{0} << (hi & 63));
    for (; word != 0; word &= word - 1) rows.push_back(base + (w << 6) + std::countr_zero(word));
  }
}

}  // namespace

std::vector<std::uint32_t> TrigramsOf(std::string_view text) {
  std::vector<std::uint32_t> trigrams;
  EachTrigram(text, [&](std::uint32_t t) { trigrams.push_back(t); });
  return trigrams;
}

// Above every trigram: 1 << 24 with one byte, 2 << 24 with two.
std::uint32_t LineStartKey(std::string_view head) {
  const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(head[i])}; };
  return head.size() == 1 ? 1u << 24 | byte(0) : 2u << 24 | byte(0) << 8 | byte(1);
}

// The blocks are built side by side, each thread taking the next one that
// nobody has; the totals are summed once every block is done.
std::unique_ptr<TRowIndex> TRowIndex::Build(const TTelBase& base, const std::atomic<bool>& stop,
                                             unsigned threads) {
  auto index = std::make_unique<TRowIndex>();
  index->generation_ = base.Generation();
  index->rows_ = base.RowCount();
  const int blocks = (index->rows_ + kBlockRows - 1) / kBlockRows;
  index->blocks_.resize(static_cast<std::size_t>(blocks));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};  // stopped, or out of memory
  auto work = [&] {
    try {
      for (int k; !failed && (k = next++) < blocks;) {
        const int begin = k * kBlockRows;
        if (!BuildBlock(base, begin, std::min(begin + kBlockRows, index->rows_), stop, index->blocks_[k]))
          failed = true;
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned k = 1; k < std::min<unsigned>(threads, blocks); ++k) helpers.emplace_back(work);
    work();
  }
  if (failed) return nullptr;
  for (const Block& block : index->blocks_)
    index->totals_.insert(index->totals_.end(), block.lists.begin(), block.lists.end());
  std::sort(index->totals_.begin(), index->totals_.end(),
            [](const Postings& a, const Postings& b) { return a.key < b.key; });
  std::vector<Postings> merged;
  for (const Postings& p : index->totals_) {
    if (!merged.empty() && merged.back().key == p.key)
      merged.back().count += p.count;
    else
      merged.push_back({p.key, p.count, 0, 0});
  }
  index->totals_ = std::move(merged);
  return index;
}

std::size_t TRowIndex::MemoryBytes() const {
  std::size_t bytes = sizeof *this + totals_.capacity() * sizeof(Postings) + blocks_.capacity() * sizeof(Block);
  for (const Block& b : blocks_)
    bytes += b.lists.capacity() * sizeof(Postings) + b.gaps.capacity() + b.bits.capacity() * 8;
  return bytes;
}

int TRowIndex::RowsHolding(std::uint32_t key) const {
  const Postings* p = Find(totals_, key);
  return p == nullptr ? 0 : static_cast<int>(p->count);
}

// The rarest listed key's rows are the first candidates, and each other key
// keeps those it holds too; when every one fills a bitmap, the
// bitmaps are and-ed a word at a time instead. A key's list is read from
// its start, so a list far longer than the rarest one costs more to read
// than testing the few candidates it would drop: it is left out.
constexpr std::uint32_t kListsWorthReading = 4;
void TRowIndex::Candidates(int begin, int end, std::span<const std::uint32_t> keys,
                           std::vector<int>& rows) const {
  const int blockStart = begin & ~(kBlockRows - 1);
  const Block& block = blocks_[static_cast<std::size_t>(begin >> kBlockBits)];
  std::vector<const Postings*> lists;
  for (std::uint32_t key : keys) {
    const Postings* p = Find(block.lists, key);
    if (p == nullptr) return;
    lists.push_back(p);
  }
  // Lists before bitmaps, so that a bitmap comes first only when all are.
  std::sort(lists.begin(), lists.end(), [](const Postings* a, const Postings* b) {
    return std::pair(IsBitmap(*a), a->count) < std::pair(IsBitmap(*b), b->count);
  });
  const int lo = begin - blockStart, hi = end - blockStart;
  if (IsBitmap(*lists.front())) return AndBitmaps(block, lists, lo, hi, blockStart, rows);
  const std::uint32_t longest = lists.front()->count * kListsWorthReading;
  std::erase_if(lists, [&](const Postings* p) { return !IsBitmap(*p) && p->count > longest; });
  std::vector<TListReader> readers;  // readers[k] reads lists[k]
  for (const Postings* p : lists) readers.emplace_back(block, *p);
  for (int row = readers[0].SkipTo(lo); row < hi; row = readers[0].SkipTo(row + 1)) {
    bool all = true;
    for (std::size_t k = 1; k < lists.size() && all; ++k)
      all = IsBitmap(*lists[k]) ? BitSet(block, *lists[k], row) : readers[k].SkipTo(row) == row;
    if (all) rows.push_back(blockStart + row);
  }
}

}  // namespace dorvanel
