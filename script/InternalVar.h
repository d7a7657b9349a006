#pragma once
// The named parameters of scripts and the run result, shared by every script
// and every component: scripts set parameters with SetKepParam and read or
// assign them by name in scripts compiled afterwards; at program level the name
// Result is the run result. Registered as the global provider "__InternalVar".

#include "Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

struct TInternalVarItem {
  std::string Name;  // upper-cased
  TVariant Value;
};

class TInternalVar {
 public:
  // Provider identifiers: 0 the run result, k the k-th parameter, -1 unknown.
  std::int32_t NameToId(std::string_view name) const;
  TVariant GetVar(std::int32_t id) const;  // the Byte 0 for an unknown identifier
  void SetVar(std::int32_t id, const TVariant& value);

  const TVariant& RunResult() const { return result_; }
  void SetRunResult(TVariant value) { result_ = std::move(value); }

  TVariant GetParam(std::string_view name) const;  // the Byte 0 when not set
  void SetParam(std::string_view name, TVariant value);
  void ClearParams() { params_.clear(); }

 private:
  // The parameter's position in params_, or params_.size() when not set.
  std::size_t IndexOf(std::string_view name) const;

  TVariant result_;
  std::vector<TInternalVarItem> params_;  // in the order first set
};

}  // namespace dorvanel
