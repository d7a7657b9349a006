#pragma once
// Realistic contact rows for benchmarks: Russian names, companies, phones,
// e-mail and web addresses, addresses and now and then a note of several
// lines, with the type codes of the shipped catalogue (data/types.tsv).
// Deterministic for a given seed; about five fields a row.

#include "TelBase.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace dorvanel::bench {

// (type code, Windows-1251 value)
using ContactRow = std::vector<std::pair<unsigned char, std::string>>;

class ContactGen {
 public:
  explicit ContactGen(std::uint64_t seed = 1) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  ContactRow Next();

 private:
  std::uint64_t Random();
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Random() % n); }
  template <typename List>
  const auto& Pick(const List& list) {
    return list[Below(std::size(list))];
  }
  bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
  std::string Digits(int count);
  std::string Phone();
  std::string Date();

  std::uint64_t state_;
};

// Makes the shipped catalogue (built next to the tools) the process's one.
void UseShippedCatalogue();

// A store holding `rows` generated rows; the catalogue must be in use.
void FillStore(TTelBase& store, int rows, std::uint64_t seed = 1);

}  // namespace dorvanel::bench
