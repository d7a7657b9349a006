#pragma once
// A store of the given rows as a database's reach it: saved and loaded
// again, so that their folded values are FoldText(value, noc).

#include "TelBase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorvanel::test {

using Fields = std::vector<std::pair<char, std::string>>;

inline std::unique_ptr<TTelBase> LoadedBase(const std::vector<Fields>& rows, bool noc) {
  std::string stream;
  {  // gone before the loading store reads the catalogue, which its end empties
    TTelBase staging;
    for (const Fields& row : rows) {
      const int r = staging.AddRow();
      for (const auto& [code, value] : row) staging.AddField(r, static_cast<unsigned char>(code), value);
    }
    stream = staging.SaveToStream();
  }
  auto base = std::make_unique<TTelBase>();
  base->SetMergeLetters(noc);
  base->LoadFromStream(stream);
  return base;
}

}  // namespace dorvanel::test
