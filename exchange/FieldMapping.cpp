#include "FieldMapping.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "ListVar.h"
#include "TextCodec.h"
#include "VCardReader.h"

#include <algorithm>
#include <initializer_list>

namespace dorvanel::exchange {
namespace {

using Words = std::initializer_list<const char*>;

// Upper-cased Windows-1251 form of UTF-8 text, for finding words in it.
std::string Folded(std::string_view utf8) {
  std::size_t replaced = 0;
  return SysUpper(ToCp1251Counting(utf8, replaced));
}

bool HasAny(const std::string& text, Words words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* w) { return text.find(w) != std::string::npos; });
}

// The header rules, in order: the first one whose words occur decides.
// Columns that only describe another one (its type or label), and what the
// catalogue has no type for, are skipped.
struct HeaderRule {
  Words words;
  Role role;
};

const HeaderRule kHeaderRules[] = {
    {{"TYPE", "LABEL", "ТИП"_cp, "PAGER", "ПЕЙДЖЕР"_cp, "NICKNAME", "ПСЕВДОНИМ"_cp, "SCREEN NAME",
      "DEPARTMENT", "ОТДЕЛ"_cp, "FORMATTED", "ID NUMBER", "YOMI"},
     Role::None},
    {{"FAX", "ФАКС"_cp}, Role::Fax},
    {{"E-MAIL", "EMAIL", "MAIL", "ПОЧТ"_cp}, Role::Email},
    {{"WEB", "URL", "HOMEPAGE", "САЙТ"_cp, "ВЕБ"_cp, "СТРАНИЦ"_cp}, Role::Web},
    {{"MOBILE", "CELL", "МОБИЛ"_cp, "СОТОВ"_cp}, Role::PhoneCell},
    {{"BIRTH", "РОЖДЕН"_cp}, Role::Birthday},
    {{"NOTE", "ПРИМЕЧ"_cp, "ЗАМЕТ"_cp, "КОММЕНТ"_cp}, Role::Note},
    {{"PHONE", "ТЕЛЕФ"_cp, "ТЕЛ."_cp}, Role::Phone},  // refined by PhoneRole
    {{"POSTAL", "ZIP", "POSTCODE", "ИНДЕКС"_cp}, Role::Postcode},
    {{"CITY", "ГОРОД"_cp}, Role::City},
    {{"COUNTRY", "СТРАН"_cp}, Role::Country},
    {{"STATE", "REGION", "ОБЛАСТ"_cp, "РЕГИОН"_cp}, Role::Region},
    {{"STREET", "ADDRESS", "УЛИЦ"_cp, "АДРЕС"_cp}, Role::Street},
    {{"JOB TITLE", "ORGANIZATION TITLE", "ORGANIZATION 1 - TITLE", "POSITION", "ДОЛЖН"_cp}, Role::Title},
    {{"COMPANY", "ORGANIZATION", "ORGANISATION", "ОРГАНИЗ"_cp, "КОМПАН"_cp, "ФИРМ"_cp}, Role::Company},
    {{"MIDDLE", "ADDITIONAL NAME", "ОТЧЕСТВ"_cp}, Role::Additional},
    {{"LAST NAME", "FAMILY NAME", "SURNAME", "LASTNAME", "ФАМИЛ"_cp}, Role::Family},
    {{"DISPLAY NAME", "FULL NAME", "ОТОБРАЖ"_cp, "ПОЛНОЕ ИМЯ"_cp, "ФИО"_cp}, Role::FullName},
    {{"FIRST NAME", "GIVEN NAME", "FIRSTNAME", "ИМЯ"_cp}, Role::Given},
};

Role PhoneRole(const std::string& header) {
  if (HasAny(header, {"WORK", "BUSINESS", "COMPANY", "OFFICE", "РАБОЧ"_cp, "(РАБ"_cp, "СЛУЖ"_cp}))
    return Role::PhoneWork;
  if (HasAny(header, {"HOME", "ДОМАШ"_cp, "(ДОМ"_cp})) return Role::PhoneHome;
  return Role::Phone;
}

struct KeyRole {
  std::string_view key;
  Role role;
};

// The vCard keys in the order the export prefers them for a type code.
constexpr KeyRole kVCardKeys[] = {
    {"EMAIL", Role::Email},          {"TEL.FAX", Role::Fax},        {"URL", Role::Web},
    {"ORG", Role::Company},          {"N.FAMILY", Role::Family},    {"N.GIVEN", Role::Given},
    {"N.ADDITIONAL", Role::Additional}, {"TEL.CELL", Role::PhoneCell}, {"TEL.WORK", Role::PhoneWork},
    {"TEL.HOME", Role::PhoneHome},   {"TEL", Role::Phone},          {"TITLE", Role::Title},
    {"BDAY", Role::Birthday},        {"NOTE", Role::Note},          {"ADR.CITY", Role::City},
    {"ADR", Role::Street},           {"ADR.REGION", Role::Region},  {"ADR.POSTCODE", Role::Postcode},
    {"ADR.COUNTRY", Role::Country},  {"FN", Role::FullName},
};

// The first type whose upper-cased long name holds every word of one of the
// alternatives.
unsigned char TypeNamed(const ListVar& types, std::initializer_list<Words> alternatives) {
  for (Words words : alternatives)
    for (int i = 0; i < types.TypeCount(); ++i) {
      const std::string name = SysUpper(types.NameAt(i));
      if (std::all_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; }))
        return types.CodeAt(i);
    }
  return 0;
}

unsigned char FixedCode(const ListVar& types, unsigned char code) {
  return types.GroupOf(code) != 0 ? code : 0;
}

unsigned char PhoneCode(const ListVar& types, std::initializer_list<Words> specific) {
  unsigned char code = TypeNamed(types, specific);
  return code ? code : TypeNamed(types, {{"ТЕЛЕФ"_cp}});
}

Role RoleOfColumn(const ExchangeTable& table, std::string_view column) {
  return table.vcard ? RoleOfVCardKey(column) : RoleOfHeader(column);
}

}  // namespace

Role RoleOfHeader(std::string_view header) {
  const std::string text = Folded(header);
  if (text == "NAME" || text == "ИМЯ И ФАМИЛИЯ"_cp) return Role::FullName;
  // "E-mail 2 Display Name" is the name shown for an address, not an address.
  if (HasAny(text, {"MAIL"}) && HasAny(text, {"DISPLAY"})) return Role::None;
  for (const HeaderRule& rule : kHeaderRules)
    if (HasAny(text, rule.words)) return rule.role == Role::Phone ? PhoneRole(text) : rule.role;
  return Role::None;
}

Role RoleOfVCardKey(std::string_view key) {
  const std::string upper = AsciiUpper(key);
  for (const KeyRole& k : kVCardKeys)
    if (k.key == upper) return k.role;
  return Role::None;
}

unsigned char CodeOfColumnName(std::string_view column, const ListVar& types) {
  if (unsigned char code = CodeOfDorvanelProperty(column.substr(0, column.find(' ')))) return code;
  std::size_t replaced = 0;
  std::string name = ToCp1251Counting(column, replaced);
  if (unsigned char code = types.CodeOfName(name)) return code;
  const std::size_t space = name.find_last_of(' ');
  if (space == std::string::npos) return 0;
  std::string_view number = std::string_view(name).substr(space + 1);
  if (number.starts_with('#')) number.remove_prefix(1);
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return types.CodeOfName(name.substr(0, space));
}

unsigned char CodeOfRole(Role role, const ListVar& types) {
  switch (role) {
    case Role::None: return 0;
    case Role::Family:
    case Role::FullName: return FixedCode(types, '"');
    case Role::Given: return FixedCode(types, '*');
    case Role::Additional: return FixedCode(types, '7');
    case Role::Company: return FixedCode(types, '-');
    case Role::Fax: return FixedCode(types, '!');
    case Role::Email: return FixedCode(types, ',');
    case Role::Web: return FixedCode(types, '2');
    case Role::Title: return TypeNamed(types, {{"ДОЛЖН"_cp}});
    case Role::PhoneWork: return PhoneCode(types, {{"ТЕЛЕФ"_cp, "РАБОЧ"_cp}, {"ТЕЛЕФ"_cp, "СЛУЖ"_cp}});
    case Role::PhoneHome: return PhoneCode(types, {{"ТЕЛЕФ"_cp, "ДОМАШ"_cp}});
    case Role::PhoneCell: return PhoneCode(types, {{"МОБИЛ"_cp}, {"СОТОВ"_cp}});
    case Role::Phone: return PhoneCode(types, {});
    case Role::Note: return TypeNamed(types, {{"ПРИМЕЧ"_cp}, {"ЗАМЕТ"_cp}, {"КОММЕНТ"_cp}});
    case Role::Birthday: return TypeNamed(types, {{"РОЖДЕН"_cp}});
    case Role::City: return TypeNamed(types, {{"ГОРОД"_cp}});
    case Role::Street:
    case Role::Region:
    case Role::Postcode:
    case Role::Country: return TypeNamed(types, {{"АДРЕС"_cp}});
  }
  return 0;
}

std::vector<unsigned char> ProposeCodes(const ExchangeTable& table, const ListVar& types) {
  bool nameParts = table.structuredNames;
  for (const std::string& column : table.columns) {
    const Role role = RoleOfColumn(table, column);
    nameParts = nameParts || role == Role::Family || role == Role::Given;
  }
  std::vector<unsigned char> codes;
  for (const std::string& column : table.columns) {
    unsigned char code = CodeOfColumnName(column, types);
    if (!code) {
      const Role role = RoleOfColumn(table, column);
      code = role == Role::FullName && nameParts ? 0 : CodeOfRole(role, types);
    }
    codes.push_back(code);
  }
  return codes;
}

std::string VCardKeyOfCode(unsigned char code, const ListVar& types) {
  // A key named like a type goes to that type before its role (ProposeCodes).
  for (const KeyRole& k : kVCardKeys) {
    const unsigned char byName = CodeOfColumnName(k.key, types);
    if (k.role != Role::FullName && (byName ? byName : CodeOfRole(k.role, types)) == code) return std::string(k.key);
  }
  return DorvanelPropertyOf(code);
}

}  // namespace dorvanel::exchange
