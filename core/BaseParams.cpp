/*
 * Converts the PARAM fields of TBaseParams from ini values and back, both directions sharing one
 * set of Windows-1251 section and key names. Reading replaces every PARAM field, taking the
 * defaults from the struct's own initialisers, so these stand in one place. Writing starts from an
 * empty ini, so a key that TBaseParams has no field for does not survive a read followed by a
 * write.
 */
#include "BaseParams.h"
#include "Cp1251Literal.h"

#include "MemIni.h"

namespace dorvanel {

namespace {

// Windows-1251 names of the PARAM sections and keys.
constexpr const char* kMain = "параметры"_cp;
constexpr const char* kMail = "e-mail";
constexpr const char* kPrint = "печать"_cp;
constexpr const char* kAttach = "присоединить"_cp;
constexpr const char* kVentaFax = "факс_VentaFax"_cp;
constexpr const char* kConfig = "поиск"_cp;
constexpr const char* kFixError =
    "исправить ошибку"_cp;
constexpr const char* kTwoColumns = "две колонки"_cp;
constexpr const char* kPhone = "телефон"_cp;
constexpr const char* kFax = "факс"_cp;
constexpr const char* kSplashDelay =
    "Задержать_Заставку"_cp;
constexpr const char* kShowAll = "Показать_Все_Записи"_cp;
}  // namespace

void ReadParams(const TMemIni& ini, TBaseParams& params) {
  // A newly built record supplies the defaults, not `params`, so a key missing here cannot keep
  // the value left by a database opened before.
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
  params.ShowAllOnOpen = ini.ReadBool(kMain, kShowAll, defaults.ShowAllOnOpen);
}

TMemIni ParamsToIni(const TBaseParams& params) {
  // This order of writing fixes the stored text: "параметры" with nine keys
  // (ten with ShowAllOnOpen), then "e-mail", then "печать".
  TMemIni ini;
  ini.WriteString(kMain, "vBaseName", params.vBaseName);
  ini.WriteString(kMain, "vWWWFile", params.vWWWFile);
  // This stands before the first "печать" write because a section takes its place in the text when
  // it is first written; moved below PrintFixError, it would put "e-mail" last.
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
  // Off is stored as no key at all, which reads back correctly only while the default of
  // ShowAllOnOpen is false.
  if (params.ShowAllOnOpen) ini.WriteBool(kMain, kShowAll, true);
  return ini;
}

}  // namespace dorvanel
