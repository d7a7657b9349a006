#pragma once
// The parameters of SHELLEXECUTE (and of any program the window starts) as the
// argument list of the program: one rule, so a script starts a program with
// the same arguments in the window and in dorvanel-tool.
//
// Blanks (bytes up to the space) outside quotes separate words. A double quote
// opens or closes a quoted part, in which blanks belong to the word; inside
// one, two double quotes stand for one. Quoted and plain parts next to each
// other make one word, and "" alone is an empty word. Only ASCII bytes have a
// meaning here, so the text may be Windows-1251 or UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

std::vector<std::string> ParameterWords(std::string_view parameters);

}  // namespace dorvanel
