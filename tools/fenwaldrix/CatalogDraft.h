#pragma once
// The catalogue as the field-type editor holds it while the user types: the
// four texts of each type as typed (UTF-8), the rules every type must keep
// for the file LV and the rest of the program, and the safe save.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::fenwaldrix {

struct TypeDraft {
  std::string code;       // one character, or 0xNN for one that cannot be typed
  std::string name;       // long name
  std::string shortName;
  std::string group;      // "1", "2" or "3"
};

enum class DraftField { Code, Name, ShortName, Group };

struct DraftProblem {
  DraftField field;
  std::string reason;  // Windows-1251
};

// The code's text as shown: the character, or 0xNN below 0x21 and for 0x7F
// and 0x98, which print as nothing.
std::string CodeText(unsigned char code);
// The byte of a code's text; nothing when it is not one Windows-1251
// character or 0xNN.
std::optional<unsigned char> CodeOfText(std::string_view text);

// The roles of the codes other parts of the program rely on: "электронная
// почта" for ',', and so on; nullptr for any other code.
const char* FixedRoleOf(unsigned char code);
// Whether the type at `index` is the one holding a fixed code (the first
// with it): it can be neither deleted nor given another code.
bool IsProtected(const std::vector<TypeDraft>& types, std::size_t index);

// The first rule the type at `index` breaks, in the order code, long name,
// short name, group; nothing when it keeps them all.
std::optional<DraftProblem> ProblemOf(const std::vector<TypeDraft>& types, std::size_t index);
// The index of the first type that breaks a rule.
std::optional<std::size_t> FirstProblem(const std::vector<TypeDraft>& types);

// The catalogue file at `path`; a missing file gives the seven types with
// fixed codes, to start from. Throws EInOutError when it cannot be read.
std::vector<TypeDraft> LoadDrafts(const std::string& path);
// Writes the types as LV records to a new file renamed over `path`, so a
// failure never leaves a broken catalogue. Throws EInOutError when a type
// breaks a rule (nothing written) or the file cannot be written.
void SaveDrafts(const std::string& path, const std::vector<TypeDraft>& types);

// A new type: the first printable ASCII code no type has, group "1".
TypeDraft NewType(const std::vector<TypeDraft>& types);

}  // namespace dorvanel::fenwaldrix
