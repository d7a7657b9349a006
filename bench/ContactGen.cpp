/*
 * Builds contact rows from weighted random draws and feeds them into a store. A single 64-bit
 * state drives every choice: whether a field appears, which list entry it takes and which digits
 * it holds, so adding, removing or reordering a draw changes everything generated after it. The
 * Cyrillic word lists are converted to Windows-1251 on first use and then shared by all
 * generators. FillStore runs one generator for a whole batch, and the catalogue has to be set
 * before it is called.
 */
#include "ContactGen.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"

#include <array>
#include <cstdio>

namespace dorvanel::bench {
namespace {

// The codes of data/types.tsv.
constexpr unsigned char kSurname = '"', kName = '*', kPatronymic = '7', kCompany = '-', kPosition = '8',
                        kWorkPhone = '1', kHomePhone = '3', kMobile = '4', kFax = '!', kMail = ',',
                        kWeb = '2', kCity = '5', kAddress = '6', kBirthday = '9', kNote = '0';

// Word lists are written in UTF-8 here and converted once.
std::vector<std::string> Words(std::initializer_list<const char*> utf8) {
  // Every word needs a Windows-1251 form, because value() is taken with no fallback.
  std::vector<std::string> words;
  for (const char* w : utf8) words.push_back(Utf8ToCp1251(w).value());
  return words;
}

// Masculine forms that become feminine by adding one letter, which Next relies on; a surname in
// -ский would not fit here. The static is filled at the first call, and the returned reference
// stays valid from then on.
const std::vector<std::string>& Surnames() {
  static const auto w = Words({"Иванов", "Петров", "Сидоров", "Смирнов", "Кузнецов", "Попов", "Васильев",
                               "Соколов", "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев",
                               "Лебедев", "Семёнов", "Егоров", "Павлов", "Козлов", "Степанов", "Николаев",
                               "Орлов", "Андреев", "Макаров", "Никитин", "Захаров", "Зайцев", "Соловьёв",
                               "Борисов", "Яковлев", "Григорьев", "Романов", "Воробьёв", "Сергеев"});
  return w;
}
// The list's length is the modulus of the draw in Below, so adding a word changes which entries a
// given seed selects.
const std::vector<std::string>& Names() {
  static const auto w = Words({"Александр", "Сергей", "Дмитрий", "Андрей", "Алексей", "Михаил", "Иван",
                               "Николай", "Евгений", "Юрий", "Анна", "Мария", "Елена", "Ольга", "Татьяна",
                               "Наталья", "Ирина", "Светлана", "Юлия", "Екатерина", "Пётр", "Виктор"});
  return w;
}
const std::vector<std::string>& Patronymics() {
  static const auto w = Words({"Александрович", "Сергеевич", "Дмитриевич", "Андреевич", "Иванович",
                               "Николаевич", "Петрович", "Викторович", "Юрьевич", "Михайлович",
                               "Алексеевна", "Сергеевна", "Ивановна", "Петровна", "Николаевна"});
  return w;
}
const std::vector<std::string>& Companies() {
  static const auto w = Words({"ООО «Ромашка»", "ЗАО «Северсталь-Трейд»", "ИП Кузнецова",
                               "АО «Уральский завод»", "ООО «Техносервис»", "ГУП «Водоканал»",
                               "ООО «Альфа-Строй»", "ПАО «Сибирская энергия»", "ООО «Вектор»",
                               "НПО «Импульс»", "ООО «Торговый дом Восток»", "Библиотека № 5"});
  return w;
}
const std::vector<std::string>& Positions() {
  static const auto w = Words({"директор", "главный бухгалтер", "менеджер по продажам", "инженер",
                               "начальник отдела снабжения", "секретарь", "юрист", "программист"});
  return w;
}
const std::vector<std::string>& Cities() {
  static const auto w = Words({"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань",
                               "Нижний Новгород", "Самара", "Омск", "Ростов-на-Дону", "Уфа", "Пермь",
                               "Воронеж", "Волгоград", "Красноярск", "Тверь"});
  return w;
}
const std::vector<std::string>& Streets() {
  static const auto w = Words({"ул. Ленина", "пр. Мира", "ул. Советская", "ул. Гагарина", "ул. Садовая",
                               "Невский пр.", "ул. Пушкина", "ул. Молодёжная", "ш. Энтузиастов",
                               "ул. Заводская", "наб. Фонтанки"});
  return w;
}
const std::vector<std::string>& Notes() {
  static const auto w = Words({"Звонить после обеда", "Поставщик бумаги и картриджей",
                               "Встреча на выставке в марте", "Просил прислать прайс-лист",
                               "Предпочитает связь по электронной почте"});
  return w;
}
// Plain ASCII, which reads the same in Windows-1251, so these skip Words and stay constexpr.
constexpr std::array<const char*, 10> kLogins = {"ivanov", "petrov.a", "info", "office", "sales", "smirnova",
                                                 "kuznetsov77", "director", "buh", "popov.sergey"};
constexpr std::array<const char*, 6> kDomains = {"mail.ru", "yandex.ru", "gmail.com", "romashka.ru",
                                                 "tehnoservis.com", "list.ru"};

}  // namespace

// The state must not be zero, since the shifts would keep it zero for good. The multiplication
// scrambles only the returned value and is not stored: from state 1 the first call leaves 1 + 2^25
// = 33554433.
std::uint64_t ContactGen::Random() {  // xorshift64*
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

// Builds text, not a number, so leading zeros survive and the length is exactly `count`; zero
// gives an empty string.
std::string ContactGen::Digits(int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
  return digits;
}

std::string ContactGen::Phone() {
  return "+7 (" + Digits(3) + ") " + Digits(3) + "-" + Digits(2) + "-" + Digits(2);
}

// Days stop at 28 so that any month gives a valid date; years run from 1940 to 2004. The text is
// always ten characters, which fits the buffer with its terminator.
std::string ContactGen::Date() {
  char date[16];
  std::snprintf(date, sizeof date, "%02zu.%02zu.%zu", 1 + Below(28), 1 + Below(12), 1940 + Below(65));
  return date;
}

// Surname and name are always present, and 13 further fields each have their own chance. The
// percentages add up to 329, so a row averages 2 + 3.29 = 5.29 fields.
ContactRow ContactGen::Next() {
  ContactRow row;
  const bool woman = Chance(45);
  // A copy, so the ending added below does not alter the shared list.
  std::string surname = Pick(Surnames());
  if (woman) surname += '\xE0';  // а
  row.emplace_back(kSurname, surname);
  row.emplace_back(kName, Pick(Names()));
  if (Chance(75)) row.emplace_back(kPatronymic, Pick(Patronymics()));
  if (Chance(35)) row.emplace_back(kCompany, Pick(Companies()));
  if (Chance(15)) row.emplace_back(kPosition, Pick(Positions()));
  if (Chance(50)) row.emplace_back(kWorkPhone, Phone());
  if (Chance(10)) row.emplace_back(kHomePhone, Phone());
  if (Chance(55)) row.emplace_back(kMobile, Phone());
  if (Chance(5)) row.emplace_back(kFax, Phone());
  if (Chance(40))
    row.emplace_back(kMail, std::string(Pick(kLogins)) + "@" + Pick(kDomains));
  if (Chance(5)) row.emplace_back(kWeb, std::string("www.") + Pick(kDomains));
  if (Chance(20)) row.emplace_back(kCity, Pick(Cities()));
  if (Chance(10))
    row.emplace_back(kAddress, Pick(Streets()) + ", " + Digits(2) + ", кв. "_cp + Digits(3));
  if (Chance(5)) row.emplace_back(kBirthday, Date());
  // One field holding two lines; both picks may be the same sentence.
  if (Chance(4)) row.emplace_back(kNote, Pick(Notes()) + "\r\n" + Pick(Notes()));
  return row;
}

void UseShippedCatalogue() { SetCatalogPath(DORVANEL_SHIPPED_LV); }

// Appends to whatever the store already holds, which is why fields go to the index AddRow returns
// and not to `i`.
void FillStore(TTelBase& store, int rows, std::uint64_t seed) {
  ContactGen gen(seed);
  for (int i = 0; i < rows; ++i) {
    int row = store.AddRow();
    for (const auto& [code, value] : gen.Next()) store.AddField(row, code, value);
  }
}

}  // namespace dorvanel::bench
