// HexDecode, StreamToIni and the UTF-8 decoder over arbitrary bytes; checks the
// round trips that must hold for every input.
#include "Cp1251.h"
#include "MemIni.h"
#include "TextFold.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dorvanel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string decoded = HexDecode(in);
  if (decoded.find('\0') != std::string::npos) std::abort();
  if (!Trim(decoded).empty() && HexDecode(HexEncode(decoded)) != decoded) std::abort();

  TMemIni ini = StreamToIni(in);
  std::string text = IniToStream(ini);
  if (IniToStream(StreamToIni(text)) != text) std::abort();

  if (auto cp = Utf8ToCp1251(in); cp && Cp1251ToUtf8(*cp) != in) std::abort();
  return 0;
}
