/*
 * Reads a name colour and a value colour for each catalogue type from one configuration section,
 * answers lookups by code or name, and writes the pairs back. The constructor fills the entries
 * and their codes in step, so one index serves both. Setters and the reset change only memory
 * until SaveColors runs.
 */
#include "DataColor.h"

#include "QtText.h"

#include <algorithm>

namespace dorvanel {
namespace {

const std::string& Section() {
  static const std::string name = Cp("показ_цвета");
  return name;
}

// A missing key reads as the window text colour taken as a signed 32-bit
// number, which yields NameColor 0xFF000008 and ValueColor 0xFFFFFFFF.
constexpr std::int64_t kMissingKey = -16777208;

}  // namespace

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. NameColor 0xFF000008
// with ValueColor 0xFFFFFFFF packs to -16777208, the value read for a missing key.
std::int64_t PackColors(std::uint32_t nameColor, std::uint32_t valueColor) {
  return static_cast<std::int64_t>((std::uint64_t{valueColor} << 32) | nameColor);
}

TDataColor::TDataColor(const TMemIni& config, const ListVar& types) {
  for (int i = 0; i < types.TypeCount(); ++i) {
    const std::string& name = types.NameAt(i);
    // Unsigned, so that the right shift below brings in zeros even for a negative stored number.
    auto packed = static_cast<std::uint64_t>(config.ReadInt64(Section(), name, kMissingKey));
    entries_.push_back({name, static_cast<std::uint32_t>(packed & 0xFFFFFFFFu),
                        static_cast<std::uint32_t>(packed >> 32)});
    codes_.push_back(types.CodeAt(i));
  }
}

TArColor TDataColor::ColorOfType(unsigned char code) const {
  // The catalogue's NameOf: the name of the first entry with the code.
  auto it = std::find(codes_.begin(), codes_.end(), code);
  if (it == codes_.end()) return TArColor{};
  // Going through the name means that types sharing one get the first such entry's colours, the
  // same entry the setters change.
  return ColorOfName(entries_[static_cast<std::size_t>(it - codes_.begin())].name);
}

TArColor TDataColor::ColorOfName(std::string_view name) const {
  const TArColor* entry = Find(name);
  return entry ? *entry : TArColor{std::string(name)};
}

void TDataColor::SetNameColor(std::string_view name, std::uint32_t color) {
  if (TArColor* entry = Find(name)) entry->NameColor = color;
}

void TDataColor::SetValueColor(std::string_view name, std::uint32_t color) {
  if (TArColor* entry = Find(name)) entry->ValueColor = color;
}

void TDataColor::ResetColors() {
  for (TArColor& entry : entries_) entry.NameColor = entry.ValueColor = 0xFF000008;
}

void TDataColor::SaveColors(TMemIni& config) const {
  // Erased first, so that names no longer in the catalogue leave no keys behind.
  config.EraseSection(Section());
  for (const TArColor& entry : entries_)
    config.WriteInteger(Section(), entry.name, PackColors(entry.NameColor, entry.ValueColor));
}

TArColor* TDataColor::Find(std::string_view name) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const TArColor& e) { return e.name == name; });
  return it == entries_.end() ? nullptr : &*it;
}

const TArColor* TDataColor::Find(std::string_view name) const {
  return const_cast<TDataColor*>(this)->Find(name);
}

}  // namespace dorvanel
