// The field-type editor's rules and its save and load. Either arbitrary bytes
// are a catalogue file to load, or the types are typed texts. The rules must
// answer for every type; a catalogue they accept saves and loads back
// unchanged; one they refuse is not written at all.
#include "CatalogDraft.h"
#include "Errors.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace dorvanel;
using namespace dorvanel::fenwaldrix;

namespace {

std::filesystem::path gDir;

bool Same(const std::vector<TypeDraft>& a, const std::vector<TypeDraft>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TypeDraft& x, const TypeDraft& y) {
    // A code typed as 0x7f reads back as 0x7F: the byte is what is kept.
    return CodeOfText(x.code) == CodeOfText(y.code) && x.name == y.name && x.shortName == y.shortName && x.group == y.group;
  });
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Texts that exercise the rules: the fixed codes, 0xNN forms, Cyrillic,
// blanks at the ends, and whatever the input holds.
std::string Text(FuzzedDataProvider& in) {
  static const char* const kPieces[] = {"\"", "*", "7", "-", "!", ",", "2", "0x00", "0x1F", "0x98", "0X7f",
                                        "Имя", "ё", " ", "€", "1", "2", "3", "a", "A"};
  std::string text;
  for (int n = in.ConsumeIntegralInRange<int>(0, 3); n > 0; --n)
    text += in.ConsumeBool() ? kPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)]
                             : in.ConsumeRandomLengthString(60);
  return text;
}

std::vector<TypeDraft> TypedDrafts(FuzzedDataProvider& in) {
  std::vector<TypeDraft> types;
  for (int n = in.ConsumeIntegralInRange<int>(0, 12); n > 0; --n) {
    if (in.ConsumeBool()) {
      types.push_back(NewType(types));
      types.back().name = Text(in);
      continue;
    }
    TypeDraft t{Text(in), Text(in), Text(in), Text(in)};
    types.push_back(std::move(t));
  }
  return types;
}

void CheckRules(const std::vector<TypeDraft>& types) {
  const std::optional<std::size_t> first = FirstProblem(types);
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::optional<DraftProblem> problem = ProblemOf(types, i);
    if (problem && problem->reason.empty()) std::abort();
    if (problem && (!first || *first > i)) std::abort();
    if (!problem && first == i) std::abort();
    if (IsProtected(types, i) && !FixedRoleOf(*CodeOfText(types[i].code))) std::abort();
  }
  // A new type's code is free, shown as it is read back.
  const TypeDraft added = NewType(types);
  if (!added.code.empty()) {
    std::vector<TypeDraft> more = types;
    more.push_back(added);
    const std::optional<DraftProblem> problem = ProblemOf(more, more.size() - 1);
    if (problem && problem->field == DraftField::Code) std::abort();
    if (CodeText(*CodeOfText(added.code)) != added.code) std::abort();
  }
}

// The drafts for the report of a failed round trip, each text in hex.
std::string Shown(const std::vector<TypeDraft>& types) {
  std::string out;
  auto hex = [&](const std::string& text) {
    char b[4];
    for (unsigned char c : text) {
      std::snprintf(b, sizeof b, "%02X ", c);
      out += b;
    }
    out += "| ";
  };
  for (const TypeDraft& t : types) {
    for (const std::string* text : {&t.code, &t.name, &t.shortName, &t.group}) hex(*text);
    out += "\n";
  }
  return out;
}

void CheckSave(const std::vector<TypeDraft>& types) {
  const std::filesystem::path path = gDir / "LV";
  const std::string before = "unchanged";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
  const bool valid = !FirstProblem(types);
  try {
    SaveDrafts(path.string(), types);
  } catch (const EInOutError&) {
    if (valid || ReadAll(path) != before) std::abort();
    return;
  }
  if (!valid) std::abort();
  const std::vector<TypeDraft> loaded = LoadDrafts(path.string());
  if (!Same(loaded, types)) {
    std::fprintf(stderr, "saved:\n%s\nloaded:\n%s", Shown(types).c_str(), Shown(loaded).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = std::filesystem::temp_directory_path() / ("dorvanel-fuzz-drafts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(gDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<TypeDraft> types;
  if (in.ConsumeBool()) {
    const std::filesystem::path file = gDir / "loaded";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << in.ConsumeRemainingBytesAsString();
    types = LoadDrafts(file.string());
    for (const TypeDraft& t : types)
      if (!CodeOfText(t.code) || CodeText(*CodeOfText(t.code)) != t.code) std::abort();
  } else {
    types = TypedDrafts(in);
  }
  CheckRules(types);
  CheckSave(types);
  return 0;
}
