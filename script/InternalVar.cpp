/*
 * Keeps the run result and the named parameters in one store with two ways in. Scripts compiled
 * against it turn a name into an identifier with NameToId and then use GetVar and SetVar, while
 * GetParam and SetParam go by name each time.
 */
#include "InternalVar.h"

#include "Cp1251.h"

namespace dorvanel {

std::size_t TInternalVar::IndexOf(std::string_view name) const {
  const std::string key = SysUpper(name);
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].Name == key) return i;
  return params_.size();
}

// Scripts read "Result" as the run result, so a parameter of that name is
// reached only through GetKepParam.
std::int32_t TInternalVar::NameToId(std::string_view name) const {
  if (SameTextCi(name, "Result")) return 0;
  const std::size_t i = IndexOf(name);
  // Shifted by one because 0 is taken by the run result: the first parameter gets 1.
  return i < params_.size() ? static_cast<std::int32_t>(i + 1) : -1;
}

TVariant TInternalVar::GetVar(std::int32_t id) const {
  if (id == 0) return result_;
  if (id >= 1 && static_cast<std::size_t>(id) <= params_.size()) return params_[id - 1].Value;
  return TVariant::Byte(0);
}

void TInternalVar::SetVar(std::int32_t id, const TVariant& value) {
  if (id == 0) result_ = value;
  else if (id >= 1 && static_cast<std::size_t>(id) <= params_.size()) params_[id - 1].Value = value;
}

TVariant TInternalVar::GetParam(std::string_view name) const {
  const std::size_t i = IndexOf(name);
  return i < params_.size() ? params_[i].Value : TVariant::Byte(0);
}

void TInternalVar::SetParam(std::string_view name, TVariant value) {
  const std::size_t i = IndexOf(name);
  // Overwriting in place keeps the position, so identifiers already given out stay valid until
  // ClearParams.
  if (i < params_.size()) params_[i].Value = std::move(value);
  else params_.push_back({SysUpper(name), std::move(value)});
}

}  // namespace dorvanel
