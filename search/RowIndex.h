#pragma once
// An index of the folded values of a row store: for every three consecutive
// bytes of some folded value (a trigram), and for the first byte and the
// first two bytes of every line of one (its line starts), the rows that hold
// it. A row can pass a criterion only if it holds every key the criterion's
// word or needle gives, so the search tests just the rows that hold them all.
//
// The rows are grouped in blocks of 65536. In each block a key's rows are
// either the gaps between them as variable-length numbers (seven bits a
// byte, the last byte without the high bit) or, once that would be larger, a
// bitmap of the block, so a key in nearly every row costs one bit a row.

#include "TelBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace dorvanel {

// The keys of the trigrams of `text` in order, repeats included; none below
// three bytes. A trigram's key is its three bytes as one number, the first
// the highest.
std::vector<std::uint32_t> TrigramsOf(std::string_view text);
// The key of a line that starts with `head`, one or two bytes.
std::uint32_t LineStartKey(std::string_view head);

class TRowIndex {
 public:
  static constexpr int kBlockBits = 16;
  static constexpr int kBlockRows = 1 << kBlockBits;

  // The index of the store's present rows, read by `threads` threads (the
  // caller's among them). Returns null once `stop` is set (the build polls it
  // every few thousand rows) and when memory runs out.
  static std::unique_ptr<TRowIndex> Build(const TTelBase& base, const std::atomic<bool>& stop,
                                          unsigned threads);

  // The store's Generation when its rows were read.
  std::uint64_t Generation() const { return generation_; }
  int RowCount() const { return rows_; }
  // The bytes the index holds.
  std::size_t MemoryBytes() const;

  // The number of rows holding the key, over the whole store.
  int RowsHolding(std::uint32_t key) const;
  // Appends to `rows`, ascending, rows of [begin, end) among which are all
  // that hold every one of `keys` (not empty, no repeats); a key that far
  // more rows hold than the rarest one is not looked at, so some rows may
  // lack it. The range lies in one block.
  void Candidates(int begin, int end, std::span<const std::uint32_t> keys,
                  std::vector<int>& rows) const;

  struct Postings {  // one key's rows in one block
    std::uint32_t key;
    std::uint32_t count;   // rows holding it
    std::uint32_t offset;  // into Block::gaps, or into Block::bits for a bitmap
    std::uint32_t bytes;   // of its gaps; 0 for a bitmap
  };
  struct Block {
    std::vector<Postings> lists;  // by key
    std::vector<std::uint8_t> gaps;
    std::vector<std::uint64_t> bits;
  };
  static constexpr std::uint32_t kBitmapWords = kBlockRows / 64;

 private:
  std::uint64_t generation_ = 0;
  int rows_ = 0;
  std::vector<Block> blocks_;
  std::vector<Postings> totals_;  // by key; count is over all blocks, offset unused
};

}  // namespace dorvanel
