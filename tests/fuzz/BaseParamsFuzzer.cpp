// Arbitrary bytes as the PARAM entry of a database: the base parameters read
// from it, written and read again, stay the same.
#include "BaseParams.h"
#include "MemIni.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dorvanel;

namespace {

bool SameParams(const TBaseParams& a, const TBaseParams& b) {
  return a.vBaseName == b.vBaseName && a.vWWWFile == b.vWWWFile && a.MailAttachment == b.MailAttachment &&
         a.UseVentaFax == b.UseVentaFax && a.ConfigName == b.ConfigName &&
         a.PrintFixError == b.PrintFixError && a.PrintTwoColumns == b.PrintTwoColumns &&
         a.PhoneProgram == b.PhoneProgram && a.FaxProgram == b.FaxProgram &&
         a.SplashDelay == b.SplashDelay && a.KeyFind == b.KeyFind && a.Noc == b.Noc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  TBaseParams read;
  ReadParams(StreamToIni(in), read);
  const std::string text = IniToStream(ParamsToIni(read));
  TBaseParams again;
  ReadParams(StreamToIni(text), again);
  if (!SameParams(read, again) || IniToStream(ParamsToIni(again)) != text) std::abort();
  return 0;
}
