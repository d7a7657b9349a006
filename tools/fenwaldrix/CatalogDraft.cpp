/*
 * Holds a type catalogue as editable UTF-8 drafts and checks them before they become catalogue
 * records. LoadDrafts fills the list from a file or from the fixed types, ProblemOf tests one
 * draft against itself and the rest of the list, and SaveDrafts writes only when no draft has a
 * problem. CodeText and CodeOfText translate between a code byte and its typed form. Messages
 * inside the checks are Windows-1251, while SaveDrafts throws its text in UTF-8.
 */
#include "CatalogDraft.h"

#include "Archive.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "Errors.h"
#include "ListVar.h"

#include <cstdio>
#include <filesystem>

namespace dorvanel::fenwaldrix {
namespace {

// One type code with a role of its own. The texts are Windows-1251, so LoadDrafts converts them
// before they go into a draft.
struct FixedCode {
  unsigned char code;
  const char* role;
  const char* name;  // the name a new catalogue starts with
  const char* shortName;
};

const FixedCode kFixed[] = {
    {'"', "фамилия"_cp, "Фамилия"_cp, "Фам."_cp},
    {'*', "имя"_cp, "Имя"_cp, "Имя"_cp},
    {'7', "отчество"_cp, "Отчество"_cp, "Отч."_cp},
    {'-', "организация"_cp, "Организация"_cp, "Орг."_cp},
    {'!', "факс"_cp, "Факс"_cp, "Факс"_cp},
    {',', "электронная почта"_cp, "Электронная почта"_cp, "E-mail"},
    {'2', "веб-адрес"_cp, "Веб-сайт"_cp, "WWW"},
};

// The Windows-1251 form of typed text; nothing when the code page lacks a character.
std::optional<std::string> Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

std::string Quoted(std::string_view cp1251) { return "«"_cp + std::string(cp1251) + "»"_cp; }

std::optional<DraftProblem> CodeProblem(const std::vector<TypeDraft>& types, std::size_t index) {
  const std::string& text = types[index].code;
  auto fail = [](std::string reason) { return DraftProblem{DraftField::Code, std::move(reason)}; };
  if (text.empty()) return fail("Код не задан"_cp);
  std::optional<unsigned char> code = CodeOfText(text);
  if (!code) return fail("Код - один символ Windows-1251 или 0xNN"_cp);
  if (*code == 0x00) return fail("Код 0x00 недопустим: он обрезал бы поле"_cp);
  if (*code == 0x1F) return fail("Код 0x1F недопустим: это разделитель полей"_cp);
  // Compares the parsed codes and not the typed texts, so "A" and "0x41" clash. A code that cannot
  // be parsed matches nothing here, and both drafts of a clashing pair report the problem.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (i != index && CodeOfText(types[i].code) == code)
      return fail("Код "_cp + Quoted(Cp(CodeText(*code)).value_or("?")) + " уже есть у типа "_cp +
                  Quoted(Cp(types[i].name).value_or(std::string())));
  return std::nullopt;
}

std::optional<DraftProblem> NameProblem(const std::vector<TypeDraft>& types, std::size_t index) {
  auto fail = [](std::string reason) { return DraftProblem{DraftField::Name, std::move(reason)}; };
  std::optional<std::string> name = Cp(types[index].name);
  if (!name) return fail("В названии есть символы, которых нет в Windows-1251"_cp);
  if (name->empty()) return fail("Название не задано"_cp);
  // Windows-1251 has one byte per character, so size() is the number of characters; the UTF-8 text
  // of the draft would count each Cyrillic letter twice.
  if (name->size() > kTypeNameSize) return fail("Название длиннее 50 символов"_cp);
  if (Trim(*name).size() != name->size())
    return fail("Название не должно начинаться или кончаться пробелом: по нему тип не найти"_cp);
  // Letter case makes no difference. Another draft's name that Windows-1251 cannot hold is
  // compared as empty, which never matches because this name was found non-empty above.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (i != index && SameTextCi(Cp(types[i].name).value_or(std::string()), *name))
      return fail("Такое название уже есть у типа с кодом "_cp + Quoted(Cp(types[i].code).value_or("?")));
  return std::nullopt;
}

std::optional<DraftProblem> ShortNameProblem(const TypeDraft& type) {
  std::optional<std::string> name = Cp(type.shortName);
  if (!name) return DraftProblem{DraftField::ShortName, "В кратком названии есть символы, которых нет в Windows-1251"_cp};
  if (name->size() > kTypeShortNameSize) return DraftProblem{DraftField::ShortName, "Краткое название длиннее 20 символов"_cp};
  return std::nullopt;
}

std::optional<DraftProblem> GroupProblem(const TypeDraft& type) {
  // Exactly one digit is accepted, since EntryOf stores just the first character.
  if (type.group == "1" || type.group == "2" || type.group == "3") return std::nullopt;
  return DraftProblem{DraftField::Group, "Группа - 1 (одна строка), 2 (несколько строк) или 3 (файл)"_cp};
}

// Needs a draft for which ProblemOf found nothing: the conversions are dereferenced without a
// test, and group[0] relies on a non-empty group.
TypeEntry EntryOf(const TypeDraft& type) {
  TypeEntry entry;
  entry.code = *CodeOfText(type.code);
  entry.name = *Cp(type.name);
  entry.shortName = *Cp(type.shortName);
  entry.group = type.group[0];
  return entry;
}

}  // namespace

std::string CodeText(unsigned char code) {
  // Control codes, the space and 0x7F would be invisible, and 0x98 has no character in
  // Windows-1251, so these are shown as hex. CodeOfText reads both forms back.
  if (code > 0x20 && code != 0x7F && code != 0x98) return Cp1251ToUtf8(std::string(1, static_cast<char>(code)));
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return hex;
}

std::optional<unsigned char> CodeOfText(std::string_view text) {
  // Only four characters in all count as hex: "0x2C" gives 2 * 16 + 12 = 44, while a lone "0" is
  // the character itself. Two digits cannot pass 0xFF, so the cast loses nothing.
  if (text.size() == 4 && (text.starts_with("0x") || text.starts_with("0X"))) {
    unsigned value = 0;
    for (char c : text.substr(2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value);
  }
  std::optional<std::string> byte = Cp(text);
  // Exactly one Windows-1251 character is a code; empty or longer text is none.
  if (!byte || byte->size() != 1) return std::nullopt;
  return static_cast<unsigned char>((*byte)[0]);
}

const char* FixedRoleOf(unsigned char code) {
  for (const FixedCode& f : kFixed)
    if (f.code == code) return f.role;
  return nullptr;
}

bool IsProtected(const std::vector<TypeDraft>& types, std::size_t index) {
  std::optional<unsigned char> code = CodeOfText(types[index].code);
  if (!code || !FixedRoleOf(*code)) return false;
  // Only the first draft with a fixed code is protected, so a later duplicate of it is not.
  for (std::size_t i = 0; i < index; ++i)
    if (CodeOfText(types[i].code) == code) return false;
  return true;
}

// Reports one problem at a time, in the order code, name, short name, group; a later one appears
// once the earlier are solved.
std::optional<DraftProblem> ProblemOf(const std::vector<TypeDraft>& types, std::size_t index) {
  if (auto p = CodeProblem(types, index)) return p;
  if (auto p = NameProblem(types, index)) return p;
  if (auto p = ShortNameProblem(types[index])) return p;
  return GroupProblem(types[index]);
}

std::optional<std::size_t> FirstProblem(const std::vector<TypeDraft>& types) {
  for (std::size_t i = 0; i < types.size(); ++i)
    if (ProblemOf(types, i)) return i;
  return std::nullopt;
}

std::vector<TypeDraft> LoadDrafts(const std::string& path) {
  std::vector<TypeDraft> types;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    // Without a file the list starts with the fixed types, all in group 1; nothing is written
    // until SaveDrafts.
    for (const FixedCode& f : kFixed)
      types.push_back({CodeText(f.code), Cp1251ToUtf8(f.name), Cp1251ToUtf8(f.shortName), "1"});
    return types;
  }
  // Must come before the ListVar, whose constructor is given no path. The setting is not put back
  // afterwards.
  SetCatalogPath(path);
  const ListVar catalogue;
  for (int i = 0; i < catalogue.TypeCount(); ++i)
    types.push_back({CodeText(catalogue.CodeAt(i)), Cp1251ToUtf8(catalogue.NameAt(i)),
                     Cp1251ToUtf8(catalogue.ShortNameAt(i)), Cp1251ToUtf8(std::string(1, catalogue.GroupAt(i)))});
  return types;
}

void SaveDrafts(const std::string& path, const std::vector<TypeDraft>& types) {
  // Checks the whole list first, which also meets the needs of EntryOf below. The message numbers
  // types from 1, so index 0 is reported as type 1.
  if (std::optional<std::size_t> bad = FirstProblem(types))
    throw EInOutError(Cp1251ToUtf8("Тип "_cp) + std::to_string(*bad + 1) + ": " +
                      Cp1251ToUtf8(ProblemOf(types, *bad)->reason));
  // All records are encoded in memory before the file is replaced, so an error while encoding
  // leaves it as it was.
  std::string bytes;
  for (const TypeDraft& type : types) bytes += EncodeTypeRecord(EntryOf(type));
  ReplaceFileAtomically(path, bytes);
}

TypeDraft NewType(const std::vector<TypeDraft>& types) {
  // Offers the first free code from 0x21 to 0x7E. With just the fixed types '!' and '"' are taken,
  // so the result is '#'.
  for (unsigned char c = 0x21; c < 0x7F; ++c) {
    bool used = false;
    for (const TypeDraft& t : types) used = used || CodeOfText(t.code) == c;
    if (!used) return {CodeText(c), "", "", "1"};
  }
  // With all of those codes in use the code stays empty, which CodeProblem reports until one is
  // typed.
  return {"", "", "", "1"};
}

}  // namespace dorvanel::fenwaldrix
