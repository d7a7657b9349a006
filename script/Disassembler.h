#pragma once
// A readable listing of a program: its constants, its label targets and its
// instructions with their mnemonics and operands (Windows-1251 text, one
// line each, LF line ends).

#include "BinProg.h"

#include <string>

namespace dorvanel {

// Host routine and provider operands are named from the engine's tables when
// it is started.
std::string Disassemble(const TProgramImage& image);

}  // namespace dorvanel
