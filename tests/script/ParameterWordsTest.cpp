// The one splitting of SHELLEXECUTE's parameters, which the window and
// dorvanel-tool both use.

#include "ParameterWords.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

namespace dorvanel {
namespace {

TEST(ParameterWords, QuotesGroupBlanksAndDoubledQuotesAreOne) {
  using W = std::vector<std::string>;
  const std::pair<const char*, W> cases[] = {
      {"", W{}},
      {"  \t ", W{}},
      {"one  two\tthree", W{"one", "two", "three"}},
      {"\"two words\" x", W{"two words", "x"}},
      {"a\"b c\"d", W{"ab cd"}},
      {"\"\" x", W{"", "x"}},
      {"\"say \"\"hi\"\"\"", W{"say \"hi\""}},
      {"\"unclosed rest", W{"unclosed rest"}},
      {"/s \"C:\\Program Files\\f.txt\"", W{"/s", "C:\\Program Files\\f.txt"}},
      {"РА \"Б В\""_cp, W{"РА"_cp, "Б В"_cp}},  // Windows-1251 letters stay as they are
  };
  for (const auto& [parameters, words] : cases) EXPECT_EQ(ParameterWords(parameters), words) << parameters;
}

}  // namespace
}  // namespace dorvanel
