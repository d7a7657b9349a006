/*
 * Decides which catalogue type each column of a read file should go to, and the reverse for vCard
 * export. A column name that leads straight to a type wins; otherwise the name becomes a role, by
 * header words for CSV or by property key for vCard, and the role becomes a type code. Code 0
 * means "no type" all through. ProposeCodes runs this path for a whole table and VCardKeyOfCode
 * searches it backwards, so the two have to change together.
 */
#include "FieldMapping.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "ListVar.h"
#include "TextCodec.h"
#include "VCardReader.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_map>

namespace dorvanel::exchange {
namespace {

using Words = std::initializer_list<const char*>;

// Upper-cased Windows-1251 form of UTF-8 text, for finding words in it.
std::string Folded(std::string_view utf8) {
  // Both sides of a comparison must have this form: the search goes byte by byte, and a UTF-8
  // header would not match a Cyrillic word in Windows-1251.
  return SysUpper(Cp1251OrQuestionMarks(utf8));
}

// Finds fragments, not whole words: "ТЕЛЕФ" is found in "ТЕЛЕФОН" and "ТЕЛЕФОНЫ" alike. The text
// must be upper-cased already.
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

// The order matters where words overlap. "E-mail 1 - Type" must meet "TYPE" before "MAIL", and
// "Organization 1 - Title" its title rule before "ORGANIZATION". "СТРАНИЦ" stands ahead of
// "СТРАН", or a web page would be read as a country, and "ПОЛНОЕ ИМЯ" ahead of "ИМЯ", or a full
// name would become a first name.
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

// Whole headers of the programs' own exports (Outlook in English and in
// Russian, Thunderbird), read before any word rule: their words mislead
// ("Почтовый код (дом.)" is no e-mail address, "Имя помощника" no first
// name, "Телефон переносной" the mobile).
struct WholeHeader {
  const char* header;
  Role role;
};

// A None here is a decision, not a gap: it ends the search before the word rules. Without its
// entry "Birth Year" would meet "BIRTH" and pass for a whole birthday, and "Год рождения" would do
// the same through "РОЖДЕН".
const WholeHeader kWholeHeaders[] = {
    // Outlook, English
    {"Title", Role::None}, {"First Name", Role::Given}, {"Middle Name", Role::Additional},
    {"Last Name", Role::Family}, {"Suffix", Role::None}, {"Company", Role::Company}, {"Department", Role::None},
    {"Job Title", Role::Title}, {"Business Street", Role::Street}, {"Business Street 2", Role::Street},
    {"Business Street 3", Role::Street}, {"Business City", Role::City}, {"Business State", Role::Region},
    {"Business Postal Code", Role::Postcode}, {"Business Country/Region", Role::Country},
    {"Home Street", Role::Street}, {"Home Street 2", Role::Street}, {"Home Street 3", Role::Street},
    {"Home City", Role::City}, {"Home State", Role::Region}, {"Home Postal Code", Role::Postcode},
    {"Home Country/Region", Role::Country}, {"Other Street", Role::Street}, {"Other Street 2", Role::Street},
    {"Other Street 3", Role::Street}, {"Other City", Role::City}, {"Other State", Role::Region},
    {"Other Postal Code", Role::Postcode}, {"Other Country/Region", Role::Country},
    {"Business Address PO Box", Role::Street}, {"Home Address PO Box", Role::Street},
    {"Other Address PO Box", Role::Street}, {"Assistant's Phone", Role::Phone}, {"Business Fax", Role::Fax},
    {"Business Phone", Role::PhoneWork}, {"Business Phone 2", Role::PhoneWork}, {"Callback", Role::Phone},
    {"Car Phone", Role::Phone}, {"Company Main Phone", Role::PhoneWork}, {"Home Fax", Role::Fax},
    {"Home Phone", Role::PhoneHome}, {"Home Phone 2", Role::PhoneHome}, {"ISDN", Role::Phone},
    {"Mobile Phone", Role::PhoneCell}, {"Other Fax", Role::Fax}, {"Other Phone", Role::Phone},
    {"Pager", Role::None}, {"Primary Phone", Role::Phone}, {"Radio Phone", Role::Phone},
    {"TTY/TDD Phone", Role::Phone}, {"Telex", Role::Phone}, {"Anniversary", Role::None},
    {"Assistant's Name", Role::None}, {"Manager's Name", Role::None}, {"Spouse", Role::None},
    {"Children", Role::None}, {"Birthday", Role::Birthday}, {"E-mail Address", Role::Email},
    {"E-mail Type", Role::None}, {"E-mail Display Name", Role::None}, {"E-mail 2 Address", Role::Email},
    {"E-mail 2 Type", Role::None}, {"E-mail 2 Display Name", Role::None}, {"E-mail 3 Address", Role::Email},
    {"E-mail 3 Type", Role::None}, {"E-mail 3 Display Name", Role::None}, {"Notes", Role::Note},
    {"Web Page", Role::Web}, {"Office Location", Role::None}, {"Internet Free Busy", Role::None},
    // Outlook, Russian
    {"Обращение"_cp, Role::None}, {"Имя"_cp, Role::Given}, {"Отчество"_cp, Role::Additional},
    {"Фамилия"_cp, Role::Family}, {"Суффикс"_cp, Role::None}, {"Организация"_cp, Role::Company},
    {"Отдел"_cp, Role::None}, {"Должность"_cp, Role::Title},
    {"Улица (раб. адрес)"_cp, Role::Street}, {"Улица 2 (раб. адрес)"_cp, Role::Street},
    {"Улица 3 (раб. адрес)"_cp, Role::Street}, {"Город (раб. адрес)"_cp, Role::City},
    {"Область (раб. адрес)"_cp, Role::Region}, {"Индекс (раб. адрес)"_cp, Role::Postcode},
    {"Почтовый индекс (раб. адрес)"_cp, Role::Postcode}, {"Страна или регион (раб. адрес)"_cp, Role::Country},
    {"Улица (дом. адрес)"_cp, Role::Street}, {"Улица 2 (дом. адрес)"_cp, Role::Street},
    {"Улица 3 (дом. адрес)"_cp, Role::Street}, {"Город (дом. адрес)"_cp, Role::City},
    {"Область (дом. адрес)"_cp, Role::Region}, {"Почтовый код (дом.)"_cp, Role::Postcode},
    {"Индекс (дом. адрес)"_cp, Role::Postcode}, {"Страна или регион (дом. адрес)"_cp, Role::Country},
    {"Улица (другой адрес)"_cp, Role::Street}, {"Улица 2 (другой адрес)"_cp, Role::Street},
    {"Улица 3 (другой адрес)"_cp, Role::Street}, {"Город (другой адрес)"_cp, Role::City},
    {"Область (другой адрес)"_cp, Role::Region}, {"Почтовый код (другой адрес)"_cp, Role::Postcode},
    {"Индекс (другой адрес)"_cp, Role::Postcode}, {"Страна или регион (другой адрес)"_cp, Role::Country},
    {"Почтовый ящик (раб. адрес)"_cp, Role::Street}, {"Почтовый ящик (дом. адрес)"_cp, Role::Street},
    {"Почтовый ящик (другой адрес)"_cp, Role::Street}, {"Телефон помощника"_cp, Role::Phone},
    {"Рабочий факс"_cp, Role::Fax}, {"Рабочий телефон"_cp, Role::PhoneWork},
    {"Телефон раб. 2"_cp, Role::PhoneWork}, {"Обратный вызов"_cp, Role::Phone},
    {"Телефон в машине"_cp, Role::Phone}, {"Основной телефон организации"_cp, Role::PhoneWork},
    {"Домашний факс"_cp, Role::Fax}, {"Домашний телефон"_cp, Role::PhoneHome},
    {"Телефон дом. 2"_cp, Role::PhoneHome}, {"Телефон переносной"_cp, Role::PhoneCell},
    {"Другой факс"_cp, Role::Fax}, {"Другой телефон"_cp, Role::Phone}, {"Пейджер"_cp, Role::None},
    {"Основной телефон"_cp, Role::Phone}, {"Радиотелефон"_cp, Role::Phone},
    {"Телетайп/телефон с титрами"_cp, Role::Phone}, {"Телекс"_cp, Role::Phone},
    {"Адрес эл. почты"_cp, Role::Email}, {"Тип эл. почты"_cp, Role::None},
    {"Краткое имя эл. почты"_cp, Role::None}, {"Адрес 2 эл. почты"_cp, Role::Email},
    {"Тип 2 эл. почты"_cp, Role::None}, {"Краткое 2 имя эл. почты"_cp, Role::None},
    {"Адрес 3 эл. почты"_cp, Role::Email}, {"Тип 3 эл. почты"_cp, Role::None},
    {"Краткое 3 имя эл. почты"_cp, Role::None}, {"День рождения"_cp, Role::Birthday},
    {"Годовщина"_cp, Role::None}, {"Заметки"_cp, Role::Note}, {"Веб-страница"_cp, Role::Web},
    {"Имя помощника"_cp, Role::None}, {"Имя руководителя"_cp, Role::None}, {"Супруг(а)"_cp, Role::None},
    {"Дети"_cp, Role::None}, {"Пол"_cp, Role::None}, {"Инициалы"_cp, Role::None},
    {"Расположение"_cp, Role::None}, {"Профессия"_cp, Role::None},
    // Thunderbird
    {"Display Name", Role::FullName}, {"Nickname", Role::None}, {"Primary Email", Role::Email},
    {"Secondary Email", Role::Email}, {"Screen Name", Role::None}, {"Work Phone", Role::PhoneWork},
    {"Fax Number", Role::Fax}, {"Pager Number", Role::None}, {"Mobile Number", Role::PhoneCell},
    {"Home Address", Role::Street}, {"Home Address 2", Role::Street}, {"Home ZipCode", Role::Postcode},
    {"Home Country", Role::Country}, {"Work Address", Role::Street}, {"Work Address 2", Role::Street},
    {"Work City", Role::City}, {"Work State", Role::Region}, {"Work ZipCode", Role::Postcode},
    {"Work Country", Role::Country}, {"Organization", Role::Company}, {"Web Page 1", Role::Web},
    {"Web Page 2", Role::Web}, {"Birth Year", Role::None}, {"Birth Month", Role::None}, {"Birth Day", Role::None},
    {"Год рождения"_cp, Role::None}, {"Месяц рождения"_cp, Role::None},
};

// The whole headers by their upper-cased Windows-1251 form. A constant,
// built once on first use.
const std::unordered_map<std::string, Role>& WholeHeaderRoles() {
  static const std::unordered_map<std::string, Role> roles = [] {
    std::unordered_map<std::string, Role> map;
    for (const WholeHeader& h : kWholeHeaders) map.emplace(SysUpper(h.header), h.role);
    return map;
  }();
  return roles;
}

// Expects an upper-cased header. Work is asked first, so "Home Office Phone" counts as a work
// phone. The bracket in "(РАБ" and "(ДОМ" ties these short forms to headers such as "Телефон
// (раб.)".
Role PhoneRole(const std::string& header) {
  if (HasAny(header, {"WORK", "BUSINESS", "COMPANY", "OFFICE", "РАБОЧ"_cp, "(РАБ"_cp, "СЛУЖ"_cp}))
    return Role::PhoneWork;
  if (HasAny(header, {"HOME", "ДОМАШ"_cp, "(ДОМ"_cp})) return Role::PhoneHome;
  return Role::Phone;
}

// Keys are in upper case, because RoleOfVCardKey raises only the text it is asked for. The table's
// order also settles ties: where the only phone type is "Телефон", the four phone roles all fall
// back to it, and the export writes TEL.CELL, the first of them.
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
    {"ADR", Role::Street},           {"FN", Role::FullName},
};

// The first type whose upper-cased long name holds every word of one of the
// alternatives.
unsigned char TypeNamed(const ListVar& types, std::initializer_list<Words> alternatives) {
  // The alternatives form the outer loop, so an earlier one wins over catalogue order: for notes,
  // a type with "ПРИМЕЧ" at index 9 goes before one with "ЗАМЕТ" at index 2.
  for (Words words : alternatives)
    for (int i = 0; i < types.TypeCount(); ++i) {
      const std::string name = SysUpper(types.NameAt(i));
      if (std::all_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; }))
        return types.CodeAt(i);
    }
  return 0;
}

// A fixed code counts only if the catalogue puts it in a group other than 0; otherwise the role
// stays without a type.
unsigned char FixedCode(const ListVar& types, unsigned char code) {
  return types.GroupOf(code) != 0 ? code : 0;
}

// When no specific name fits, the first type with "ТЕЛЕФ" in its name is taken, so a mobile number
// still finds a place in a catalogue that has just "Телефон".
unsigned char PhoneCode(const ListVar& types, std::initializer_list<Words> specific) {
  unsigned char code = TypeNamed(types, specific);
  return code ? code : TypeNamed(types, {{"ТЕЛЕФ"_cp}});
}

Role RoleOfColumn(const ExchangeTable& table, std::string_view column) {
  return table.vcard ? RoleOfVCardKey(column) : RoleOfHeader(column);
}

}  // namespace

// Goes from the most exact test to the loosest. "Телефон (дом.)" is no whole header, so the rules
// are walked until "ТЕЛЕФ" matches; PhoneRole then finds "(ДОМ" and makes it PhoneHome. A header
// that no rule matches gets None.
Role RoleOfHeader(std::string_view header) {
  const std::string text = Folded(header);
  if (auto it = WholeHeaderRoles().find(text); it != WholeHeaderRoles().end()) return it->second;
  // Compared as a whole because "NAME" is part of many other headers, and "ИМЯ И ФАМИЛИЯ" would
  // meet "ФАМИЛ" in the rules and count as a surname.
  if (text == "NAME" || text == "ИМЯ И ФАМИЛИЯ"_cp) return Role::FullName;
  // "E-mail 2 Display Name" is the name shown for an address, not an address.
  if (HasAny(text, {"MAIL"}) && HasAny(text, {"DISPLAY"})) return Role::None;
  for (const HeaderRule& rule : kHeaderRules)
    if (HasAny(text, rule.words)) return rule.role == Role::Phone ? PhoneRole(text) : rule.role;
  return Role::None;
}

namespace {

// The address parts' headers by their upper-cased Windows-1251 form.
std::unordered_map<std::string, AddressPart> MakeAddressParts() {
  std::unordered_map<std::string, AddressPart> parts;
  // `address` names the group a part belongs to; `order` runs from the PO box (0) over the street
  // lines (1 to 3), region (4) and postcode (5) to the country (6). Cities are not entered, as
  // they have a role of their own.
  auto add = [&](const std::string& header, const std::string& address, int order) {
    parts.emplace(SysUpper(header), AddressPart{address, order});
  };
  for (const char* g : {"Business", "Home", "Other"}) {  // Outlook, English
    const std::string group = g;
    add(group + " Address PO Box", group, 0);
    add(group + " Street", group, 1);
    add(group + " Street 2", group, 2);
    add(group + " Street 3", group, 3);
    add(group + " State", group, 4);
    add(group + " Postal Code", group, 5);
    add(group + " Country/Region", group, 6);
  }
  for (const char* g : {"(раб. адрес)"_cp, "(дом. адрес)"_cp, "(другой адрес)"_cp}) {  // Outlook, Russian
    const std::string group = g;
    add("Почтовый ящик "_cp + group, group, 0);
    add("Улица "_cp + group, group, 1);
    add("Улица 2 "_cp + group, group, 2);
    add("Улица 3 "_cp + group, group, 3);
    add("Область "_cp + group, group, 4);
    add("Индекс "_cp + group, group, 5);
    add("Почтовый индекс "_cp + group, group, 5);
    add("Почтовый код "_cp + group, group, 5);
    add("Страна или регион "_cp + group, group, 6);
  }
  // This header ends in "(дом.)", not in the group's "(дом. адрес)", so the loop above does not
  // produce it; the group is given by hand to join it to the home address.
  add("Почтовый код (дом.)"_cp, "(дом. адрес)"_cp, 5);
  for (const char* g : {"Home", "Work"}) {  // Thunderbird
    const std::string group = std::string("Thunderbird ") + g;
    add(std::string(g) + " Address", group, 1);
    add(std::string(g) + " Address 2", group, 2);
    add(std::string(g) + " State", group, 4);
    add(std::string(g) + " ZipCode", group, 5);
    add(std::string(g) + " Country", group, 6);
  }
  return parts;
}

}  // namespace

std::optional<AddressPart> AddressPartOf(std::string_view header) {
  static const std::unordered_map<std::string, AddressPart> kParts = MakeAddressParts();  // a constant
  const std::string text = Folded(header);
  if (auto it = kParts.find(text); it != kParts.end()) return it->second;
  // Google: "Address 1 - Street", "Address 2 - Postal Code", ...
  static constexpr std::pair<std::string_view, int> kGoogle[] = {
      {" - PO BOX", 0}, {" - EXTENDED ADDRESS", 1}, {" - STREET", 2}, {" - REGION", 4}, {" - POSTAL CODE", 5},
      {" - COUNTRY", 6}};
  if (!text.starts_with("ADDRESS ")) return std::nullopt;
  // What stands before the suffix becomes the group: "Address 2 - Postal Code" gives "ADDRESS 2"
  // and order 5, apart from the columns of "ADDRESS 1". "Address 1 - City" ends in none of the
  // suffixes and is no part.
  for (const auto& [suffix, order] : kGoogle)
    if (text.ends_with(suffix)) return AddressPart{text.substr(0, text.size() - suffix.size()), order};
  return std::nullopt;
}

// Test the optional itself, not its value: the year's answer is 0. "День рождения" can also head a
// whole date, and RoleOfHeader reads it so; one header alone does not tell the two apart.
std::optional<int> BirthDatePart(std::string_view header) {
  const std::string text = Folded(header);
  if (text == "BIRTH YEAR" || text == "ГОД РОЖДЕНИЯ"_cp) return 0;
  if (text == "BIRTH MONTH" || text == "МЕСЯЦ РОЖДЕНИЯ"_cp) return 1;
  if (text == "BIRTH DAY" || text == "ДЕНЬ РОЖДЕНИЯ"_cp) return 2;
  return std::nullopt;
}

Role RoleOfVCardKey(std::string_view key) {
  const std::string upper = AsciiUpper(key);
  for (const KeyRole& k : kVCardKeys)
    if (k.key == upper) return k.role;
  return Role::None;
}

// Returns 0 when no reading leads to a type. HeaderOf in the CSV export depends on this function:
// it heads a column with the type's name only if that name maps back to the same code.
unsigned char CodeOfColumnName(std::string_view column, const ListVar& types) {
  // Only the first word is looked at, so "X-DORVANEL-XX 2" is read without its number; a name with
  // no blank gives npos and is taken whole.
  if (unsigned char code = CodeOfDorvanelProperty(column.substr(0, column.find(' ')))) return code;
  const std::string name = Cp1251OrQuestionMarks(column);
  // The full name goes first, so a type whose own name ends in a number is not mistaken for a
  // repeat of another.
  if (unsigned char code = types.CodeOfName(name)) return code;
  const std::size_t space = name.find_last_of(' ');
  if (space == std::string::npos) return 0;
  std::string_view number = std::string_view(name).substr(space + 1);
  // "Телефон 2" and "Телефон #2" both lead to "Телефон"; a "#" with nothing after it leaves an
  // empty number, which is refused below.
  if (number.starts_with('#')) number.remove_prefix(1);
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return types.CodeOfName(name.substr(0, space));
}

// Some roles have a fixed code; the others are found by words in the type names, so their result
// depends on how the catalogue names its types.
unsigned char CodeOfRole(Role role, const ListVar& types) {
  switch (role) {
    case Role::None: return 0;
    case Role::Family:
    // A full name shares the surname's code; ProposeCodes drops it when the file also has the name
    // in parts.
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
  // Whether the file gives the name in parts. This takes a pass of its own, because a "Display
  // Name" column may stand before "Last Name" and its code depends on the answer.
  bool nameParts = table.structuredNames;
  for (const std::string& column : table.columns) {
    const Role role = RoleOfColumn(table, column);
    nameParts = nameParts || role == Role::Family || role == Role::Given;
  }
  // A role's code, looked up once: a file may have a million columns.
  std::unordered_map<Role, unsigned char> codeOfRole;
  std::vector<unsigned char> codes;
  codes.reserve(table.columns.size());
  for (const std::string& column : table.columns) {
    unsigned char code = CodeOfColumnName(column, types);
    if (!code) {
      const Role role = RoleOfColumn(table, column);
      // try_emplace reports whether the role is new; only then does CodeOfRole run, which may
      // search the names of the whole catalogue.
      auto [it, added] = codeOfRole.try_emplace(role, 0);
      if (added) it->second = CodeOfRole(role, types);
      // Beside name parts a full name would add a second value of the surname's type, so it gets
      // 0. A column whose own name leads to a type does not come here and keeps that code.
      code = role == Role::FullName && nameParts ? 0 : it->second;
    }
    codes.push_back(code);
  }
  return codes;
}

// Takes the first key in table order that the import would map back to this code, else the
// X-DORVANEL property. The code must not be 0, because a key without a type also yields 0 and
// would match.
std::string VCardKeyOfCode(unsigned char code, const ListVar& types) {
  // A key named like a type goes to that type before its role (ProposeCodes).
  for (const KeyRole& k : kVCardKeys) {
    const unsigned char byName = CodeOfColumnName(k.key, types);
    // FN is passed over since ProposeCodes gives its role no code beside name parts, and a value
    // written there could be lost on the way back.
    if (k.role != Role::FullName && (byName ? byName : CodeOfRole(k.role, types)) == code) return std::string(k.key);
  }
  return DorvanelPropertyOf(code);
}

}  // namespace dorvanel::exchange
