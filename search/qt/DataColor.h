#pragma once
// The colours of the results list per field type: one entry per catalogue
// entry, in catalogue order. Stored in a window configuration, section
// "показ_цвета": key = the type's long name, value = a signed 64-bit decimal
// whose high 32 bits are ValueColor and low 32 bits NameColor.

#include "ListVar.h"
#include "MemIni.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

struct TArColor {
  std::string name;  // the type's long name, as in the catalogue
  std::uint32_t NameColor = 0xFF000008;
  std::uint32_t ValueColor = 0xFFFFFFFF;
};

class TDataColor {
 public:
  TDataColor() = default;  // no entries: every lookup gives the defaults
  TDataColor(const TMemIni& config, const ListVar& types);
  virtual ~TDataColor() = default;

  // A name or code the table lacks gives the colours of a missing key.
  TArColor ColorOfType(unsigned char code) const;
  TArColor ColorOfName(std::string_view name) const;  // exact name
  void SetNameColor(std::string_view name, std::uint32_t color);   // unknown: no change
  void SetValueColor(std::string_view name, std::uint32_t color);  // unknown: no change
  void ResetColors();
  void SaveColors(TMemIni& config) const;

  const std::vector<TArColor>& Entries() const { return entries_; }

 private:
  TArColor* Find(std::string_view name);
  const TArColor* Find(std::string_view name) const;

  std::vector<TArColor> entries_;
  std::vector<unsigned char> codes_;  // codes_[i] is the catalogue code of entries_[i]
};

std::int64_t PackColors(std::uint32_t nameColor, std::uint32_t valueColor);

}  // namespace dorvanel
