#pragma once
// A loaded row store of generated contacts for the search benchmarks: three
// name fields per row, usually a city and a phone, sometimes a company, an
// e-mail address or a note of two lines; about 5.4 fields a row. The same
// seed gives the same rows.

#include "Cp1251.h"
#include "ListVar.h"
#include "TelBase.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace dorvanel::bench {

// Type codes of the generated fields.
inline constexpr char kSurname = '"', kFirstName = '*', kPatronymic = '7', kCompany = '-',
                      kEmail = ',', kPhone = '3', kCity = 'C', kNote = 'N';

class ContactGenerator {
 public:
  explicit ContactGenerator(std::uint64_t seed) : state_(seed | 1) {}

  // Adds one contact as a new row of `base`.
  void AddContact(TTelBase& base) {
    const int row = base.AddRow();
    const bool female = Chance(50);
    const std::string& first = Pick(female ? FemaleNames() : MaleNames());
    std::string surname = Pick(Surnames());
    if (female) surname += "\xE0";  // а
    Add(base, row, kSurname, surname);
    Add(base, row, kFirstName, first);
    Add(base, row, kPatronymic, Pick(MaleNames()) + (female ? "\xEE\xE2\xED\xE0" : "\xEE\xE2\xE8\xF7"));
    if (Chance(70)) Add(base, row, kCity, Pick(Cities()));
    Add(base, row, kPhone, Digits("+7 ", 10));
    if (Chance(30)) Add(base, row, kCompany, "\xCE\xCE\xCE \xAB" + Pick(Surnames()) + " \xE8 \xCA\xBB");
    if (Chance(30)) Add(base, row, kEmail, Digits("user", 5) + "@mail.ru");
    if (Chance(10)) Add(base, row, kNote, Pick(Cities()) + "\r\n" + Pick(Surnames()) + " " + Digits("", 4));
  }

 private:
  static std::vector<std::string> Cp(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(Utf8ToCp1251(s).value());
    return out;
  }
  static const std::vector<std::string>& Surnames() {
    static const auto v = Cp({"Иванов", "Петров", "Сидоров", "Смирнов", "Кузнецов", "Попов", "Васильев",
                              "Соколов", "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев",
                              "Лебедев", "Семёнов", "Егоров", "Павлов", "Козлов", "Степанов", "Николаев",
                              "Орлов", "Андреев", "Макаров", "Никитин", "Захаров", "Зайцев", "Соловьёв",
                              "Борисов", "Яковлев", "Григорьев", "Романов", "Воробьёв", "Сергеев",
                              "Ивлев", "Сиваков", "Белов", "Тарасов", "Беляев", "Комаров"});
    return v;
  }
  static const std::vector<std::string>& MaleNames() {
    static const auto v = Cp({"Иван", "Пётр", "Сергей", "Андрей", "Алексей", "Дмитрий", "Михаил", "Николай",
                              "Владимир", "Юрий", "Олег", "Павел", "Борис", "Григорий", "Роман", "Виктор",
                              "Евгений", "Константин", "Максим", "Фёдор"});
    return v;
  }
  static const std::vector<std::string>& FemaleNames() {
    static const auto v = Cp({"Анна", "Мария", "Елена", "Ольга", "Наталья", "Ирина", "Татьяна", "Светлана",
                              "Юлия", "Екатерина", "Алёна", "Дарья", "Ксения", "Вера", "Надежда", "Любовь"});
    return v;
  }
  static const std::vector<std::string>& Cities() {
    static const auto v = Cp({"Москва", "Санкт-Петербург", "Тверь", "Казань", "Новосибирск", "Екатеринбург",
                              "Нижний Новгород", "Самара", "Омск", "Ростов-на-Дону", "Уфа", "Пермь",
                              "Воронеж", "Волгоград", "Краснодар", "Саратов"});
    return v;
  }

  std::uint64_t Next() {  // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  bool Chance(int percent) { return Next() % 100 < static_cast<std::uint64_t>(percent); }
  const std::string& Pick(const std::vector<std::string>& from) { return from[Next() % from.size()]; }
  std::string Digits(std::string prefix, int count) {
    for (int i = 0; i < count; ++i) prefix += static_cast<char>('0' + Next() % 10);
    return prefix;
  }
  static void Add(TTelBase& base, int row, char code, const std::string& value) {
    base.AddField(row, static_cast<unsigned char>(code), value);
  }

  std::uint64_t state_;
};

// The catalogue of the generated codes, written to a temporary LV file that
// becomes the process's catalogue.
inline void UseContactCatalogue() {
  auto record = [](char code, const char* name, char group) {
    std::string r(kTypeRecordSize, ' ');
    const std::string n = name;
    r[0] = code;
    r[1] = static_cast<char>(n.size());
    r.replace(2, n.size(), n);
    r[52] = 1;
    r[53] = code;
    r[73] = group;
    return r;
  };
  const auto path = std::filesystem::temp_directory_path() / ("dorvanel-bench-lv-" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary)
      << record(kSurname, "Surname", '1') << record(kFirstName, "First name", '1')
      << record(kPatronymic, "Patronymic", '1') << record(kCompany, "Company", '1')
      << record(kEmail, "E-mail", '1') << record(kPhone, "Phone", '1') << record(kCity, "City", '1')
      << record(kNote, "Note", '2');
  SetCatalogPath(path.string());
}

// `rows` contacts in a store loaded from its stored form, as a database's are.
inline std::unique_ptr<TTelBase> MakeContactBase(int rows, bool noc = false) {
  UseContactCatalogue();
  std::string stream;
  {  // gone before the real store loads the catalogue, which its end empties
    TTelBase staging;
    ContactGenerator gen(20261220);
    for (int i = 0; i < rows; ++i) gen.AddContact(staging);
    stream = staging.SaveToStream();
  }
  auto base = std::make_unique<TTelBase>();
  base->SetMergeLetters(noc);
  base->LoadFromStream(stream);
  return base;
}

}  // namespace dorvanel::bench
