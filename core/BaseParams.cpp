#include "BaseParams.h"

#include "MemIni.h"

namespace dorvanel {

TBaseParams BaseParams;

namespace {

// Windows-1251 names of the PARAM sections and keys.
constexpr const char* kMain = "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB";        // параметры
constexpr const char* kMail = "e-mail";
constexpr const char* kPrint = "\xEF\xE5\xF7\xE0\xF2\xFC";                  // печать
constexpr const char* kAttach = "\xEF\xF0\xE8\xF1\xEE\xE5\xE4\xE8\xED\xE8\xF2\xFC";  // присоединить
constexpr const char* kVentaFax = "\xF4\xE0\xEA\xF1_VentaFax";               // факс_VentaFax
constexpr const char* kConfig = "\xEF\xEE\xE8\xF1\xEA";                       // поиск
constexpr const char* kFixError =
    "\xE8\xF1\xEF\xF0\xE0\xE2\xE8\xF2\xFC \xEE\xF8\xE8\xE1\xEA\xF3";  // исправить ошибку
constexpr const char* kTwoColumns = "\xE4\xE2\xE5 \xEA\xEE\xEB\xEE\xED\xEA\xE8";  // две колонки
constexpr const char* kPhone = "\xF2\xE5\xEB\xE5\xF4\xEE\xED";                    // телефон
constexpr const char* kFax = "\xF4\xE0\xEA\xF1";                                  // факс
constexpr const char* kSplashDelay =
    "\xC7\xE0\xE4\xE5\xF0\xE6\xE0\xF2\xFC_\xC7\xE0\xF1\xF2\xE0\xE2\xEA\xF3";  // Задержать_Заставку

}  // namespace

void ReadParams(const TMemIni& ini, TBaseParams& params) {
  const TBaseParams defaults;
  params.vBaseName = ini.ReadString(kMain, "vBaseName", defaults.vBaseName);
  params.vWWWFile = ini.ReadString(kMain, "vWWWFile", defaults.vWWWFile);
  params.MailAttachment = ini.ReadString(kMail, kAttach, defaults.MailAttachment);
  params.UseVentaFax = ini.ReadBool(kMain, kVentaFax, defaults.UseVentaFax);
  params.ConfigName = ini.ReadString(kMain, kConfig, defaults.ConfigName);
  params.PrintFixError = ini.ReadBool(kPrint, kFixError, defaults.PrintFixError);
  params.PrintTwoColumns = ini.ReadBool(kPrint, kTwoColumns, defaults.PrintTwoColumns);
  params.PhoneProgram = ini.ReadString(kMain, kPhone, defaults.PhoneProgram);
  params.FaxProgram = ini.ReadString(kMain, kFax, defaults.FaxProgram);
  params.SplashDelay = ini.ReadBool(kMain, kSplashDelay, defaults.SplashDelay);
  params.KeyFind = ini.ReadBool(kMain, "KeyFind", defaults.KeyFind);
  params.Noc = ini.ReadBool(kMain, "Noc", defaults.Noc);
}

TMemIni ParamsToIni(const TBaseParams& params) {
  // This order of writing fixes the stored text: "параметры" with nine keys,
  // then "e-mail", then "печать".
  TMemIni ini;
  ini.WriteString(kMain, "vBaseName", params.vBaseName);
  ini.WriteString(kMain, "vWWWFile", params.vWWWFile);
  ini.WriteString(kMail, kAttach, params.MailAttachment);
  ini.WriteBool(kMain, kVentaFax, params.UseVentaFax);
  ini.WriteString(kMain, kConfig, params.ConfigName);
  ini.WriteBool(kPrint, kFixError, params.PrintFixError);
  ini.WriteBool(kPrint, kTwoColumns, params.PrintTwoColumns);
  ini.WriteString(kMain, kPhone, params.PhoneProgram);
  ini.WriteString(kMain, kFax, params.FaxProgram);
  ini.WriteBool(kMain, kSplashDelay, params.SplashDelay);
  ini.WriteBool(kMain, "KeyFind", params.KeyFind);
  ini.WriteBool(kMain, "Noc", params.Noc);
  return ini;
}

}  // namespace dorvanel
