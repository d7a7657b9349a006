#pragma once
// The liveness of slots, as the analysis (BinAnalysis.cpp) gives it to the
// translation. Internal to the script library.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvanel {

// The slots live before each instruction (TBinProg::LiveSlots): a row of bits
// per instruction over the slots up to the highest that a copy, an operation
// or a test names; any other instruction observes every slot at once, so a
// slot past the rows counts as live everywhere.
struct TLiveness {
  TLiveness(std::size_t rows, std::size_t slots) : Width(slots / 64 + 1), Words(rows * Width, 0) {}
  bool Has(std::size_t pc, std::int32_t slot) const {
    const auto s = static_cast<std::size_t>(slot);
    return s / 64 >= Width || ((Words[pc * Width + s / 64] >> (s % 64)) & 1) != 0;
  }
  std::size_t Width;
  std::vector<std::uint64_t> Words;
};

}  // namespace dorvanel
