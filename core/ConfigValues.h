#pragma once
// Reading the numbers of a window configuration so that a damaged entry
// never stops a database from opening: a value that is not a number, lies
// outside what the key can mean, or is no colour, reads as the key's default.

#include "MemIni.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvanel {

// An integer from lo to hi, else `def`.
int ReadRange(const TMemIni& ini, std::string_view section, std::string_view key, int def, int lo,
              int hi);

// A colour value: a plain colour (high byte 0) or a system colour (high
// byte 0xFF), stored as a signed 32-bit decimal; anything else is `def`.
std::uint32_t ReadColor(const TMemIni& ini, std::string_view section, std::string_view key,
                        std::uint32_t def);
void WriteColor(TMemIni& ini, std::string_view section, std::string_view key, std::uint32_t color);

// A script stored with HexEncode; text that is not whole hex pairs reads as `def`.
std::string ReadHexScript(const TMemIni& ini, std::string_view section, std::string_view key,
                          std::string_view def);

// Bounds shared by the readers: positions may be negative (a control dragged
// past the panel's edge), sizes may not.
inline constexpr int kMaxCoordinate = 32767;
inline constexpr int kMaxFontSize = 400;

}  // namespace dorvanel
