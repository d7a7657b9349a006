#pragma once
// The base parameters: one record for the open database. The first group is
// stored in the database's PARAM entry; the second is filled from the window
// configuration when it is loaded and stored there.

#include "Cp1251Literal.h"

#include <memory>
#include <string>

namespace dorvanel {

class TMemIni;
class TDataColor;  // the results list's per-type colours

struct TBaseParams {
  // PARAM: section "параметры" unless noted.
  std::string vBaseName = "Новая"_cp;
  std::string vWWWFile;
  std::string MailAttachment;  // section "e-mail", key "присоединить"
  bool UseVentaFax = false;    // "факс_VentaFax"
  std::string ConfigName =     // "поиск"
      "Обыкновенный поиск"_cp;
  bool PrintFixError = false;    // section "печать", key "исправить ошибку"
  bool PrintTwoColumns = false;  // section "печать", key "две колонки"
  std::string PhoneProgram;      // "телефон"
  std::string FaxProgram;        // "факс"
  bool SplashDelay = false;      // "Задержать_Заставку"
  bool KeyFind = false;
  bool Noc = false;  // merge Ё/Е, Й/И, Ъ/Ь when folding
  // "Показать_Все_Записи": the results list shows every row once the
  // database has opened. Stored only when on, so files made before it
  // read as off and keep their stored text.
  bool ShowAllOnOpen = false;

  // Window configuration. VisibleTypes is a code set; opening starts it with
  // every catalogue code before the configuration is loaded.
  std::string VisibleTypes;
  bool SmallCaptions = false;
  bool HintConst = true;
  bool HintAll = true;
  std::shared_ptr<TDataColor> TypeColors;  // made by loading a configuration
};

// The PARAM fields of `params` from ini text; a missing key gives its default.
// The window-configuration fields are left as they are.
void ReadParams(const TMemIni& ini, TBaseParams& params);

// The PARAM ini of `params`, its keys in their fixed stored order.
TMemIni ParamsToIni(const TBaseParams& params);

}  // namespace dorvanel
