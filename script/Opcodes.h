#pragma once
// The instruction set of the script machine: the one table that the machine,
// the compiler and the disassembler all read.
//
// An instruction is three signed 32-bit fields: the operation code and the
// operands A and B. An operand word is an instruction that is never executed:
// it follows CALLHOST, GETDYN, SETDYN or PUTELEM and carries further operands;
// the instruction before it reads it and moves the program counter past it.

#include <cstdint>

namespace dorvanel {

// What an operand field means.
enum class TOperand : std::uint8_t {
  None,      // not used
  Slot,      // a slot of the variable area, 0 to 999
  Label,     // an entry of the label table
  Constant,  // an entry of the constant table
  Host,      // an entry of the host routine table
  Handle,    // a host object handle, any value
  DynId,     // a dynamic variable's identifier, as its provider gave it
  Provider,  // an entry of the provider list
  Count,     // a count of elements, 0 or more
  Element,   // an element number of an array
};

// How many operand words follow an instruction.
enum class TOperandWords : std::uint8_t {
  None,
  One,        // one word whose A is a slot (GETDYN, SETDYN, PUTELEM)
  HostArgs,   // ceil(N / 3) words of three argument slots, N the routine's parameter count
};

// X(name, code, A, B, words, effect): V[x] is slot x, L[x] label x, next the
// operand word that follows.
#define DORVANEL_OPCODES(X)                                                             \
  X(ADD, 0, Slot, Slot, None, "V[A] := V[A] + V[B]")                                    \
  X(SUB, 1, Slot, Slot, None, "V[A] := V[A] - V[B]")                                    \
  X(MUL, 2, Slot, Slot, None, "V[A] := V[A] * V[B]")                                    \
  X(INTDIV, 3, Slot, Slot, None, "V[A] := V[A] div V[B]")                               \
  X(MOD, 4, Slot, Slot, None, "V[A] := V[A] mod V[B]")                                  \
  X(DIVIDE, 5, Slot, Slot, None, "V[A] := V[A] / V[B], a Double")                       \
  X(SHL, 6, Slot, Slot, None, "V[A] := V[A] shl V[B]")                                  \
  X(SHR, 7, Slot, Slot, None, "V[A] := V[A] shr V[B]")                                  \
  X(NOT, 8, Slot, None, None, "V[A] := not V[A]")                                       \
  X(OR, 9, Slot, Slot, None, "V[A] := V[A] or V[B]")                                    \
  X(XOR, 10, Slot, Slot, None, "V[A] := V[A] xor V[B]")                                 \
  X(AND, 11, Slot, Slot, None, "V[A] := V[A] and V[B]")                                 \
  X(GE, 12, Slot, Slot, None, "V[A] := V[A] >= V[B]")                                   \
  X(EQ, 13, Slot, Slot, None, "V[A] := same kind and equal")                            \
  X(LE, 14, Slot, Slot, None, "V[A] := V[A] <= V[B]")                                   \
  X(NE, 15, Slot, Slot, None, "V[A] := other kind or unequal")                          \
  X(GT, 16, Slot, Slot, None, "V[A] := V[A] > V[B]")                                    \
  X(LT, 17, Slot, Slot, None, "V[A] := V[A] < V[B]")                                    \
  X(NEG, 18, Slot, None, None, "V[A] := -V[A]")                                         \
  X(JUMP, 19, Label, None, None, "PC := L[A]")                                          \
  X(JUMPFALSE, 20, Slot, Label, None, "when V[A] equals False: PC := L[B]")             \
  X(LOADCONST, 23, Slot, Constant, None, "V[A] := constant B")                          \
  X(STOP, 26, None, None, None, "the run ends")                                         \
  X(INC, 29, Slot, None, None, "V[A] := V[A] + Byte 1")                                 \
  X(DEC, 30, Slot, None, None, "V[A] := V[A] - Byte 1")                                 \
  X(CALLHOST, 42, Slot, Host, HostArgs, "V[A] := host routine B (argument words follow)") \
  X(SETOBJECT, 44, Handle, None, None, "CurrentObject := A")                            \
  X(GETDYN, 45, DynId, Provider, One, "V[next.A] := dynamic variable A of provider B")  \
  X(SETDYN, 46, DynId, Provider, One, "dynamic variable A of provider B := V[next.A]")  \
  X(SETOBJECTVAR, 47, Slot, None, None, "CurrentObject := V[A]")                        \
  X(MOVE, 48, Slot, Slot, None, "V[A] := V[B]")                                         \
  X(CALL, 49, Label, None, None, "push PC; PC := L[A]")                                 \
  X(RETURN, 50, None, None, None, "at depth 0 the run ends, else pop PC")               \
  X(NEWARRAY, 51, Slot, Count, None, "V[A] := Array of elements 0 to B, all Empty")     \
  X(PUTELEM, 52, Element, Slot, One, "element A of the Array in V[next.A] := V[B]")

enum TOpcode : std::int32_t {
#define DORVANEL_OPCODE_ENUM(name, code, a, b, words, effect) op##name = code,
  DORVANEL_OPCODES(DORVANEL_OPCODE_ENUM)
#undef DORVANEL_OPCODE_ENUM
};

// The operation code that the compiler writes into the operand words of
// GETDYN and SETDYN; nobody reads it.
inline constexpr std::int32_t kDynOperandWordCode = 34;

struct TOpcodeInfo {
  const char* Mnemonic = nullptr;  // nullptr: the code is invalid
  TOperand A = TOperand::None;
  TOperand B = TOperand::None;
  TOperandWords Words = TOperandWords::None;
  const char* Effect = nullptr;
};

inline constexpr std::int32_t kOpcodeLimit = 53;  // codes 0 to 52

namespace detail {
struct TOpcodeTable {
  TOpcodeInfo Entries[kOpcodeLimit];
  constexpr TOpcodeTable() : Entries{} {
#define DORVANEL_OPCODE_INFO(name, code, a, b, words, effect) \
  Entries[code] = {#name, TOperand::a, TOperand::b, TOperandWords::words, effect};
    DORVANEL_OPCODES(DORVANEL_OPCODE_INFO)
#undef DORVANEL_OPCODE_INFO
  }
};
inline constexpr TOpcodeTable kOpcodeTable;
inline constexpr TOpcodeInfo kInvalidOpcode{};
}  // namespace detail

// The entry of an operation code; an invalid code gives an entry whose
// Mnemonic is nullptr.
constexpr const TOpcodeInfo& OpcodeInfo(std::int32_t code) {
  static_assert(kOpcodeLimit == opPUTELEM + 1);
  return code >= 0 && code < kOpcodeLimit && detail::kOpcodeTable.Entries[code].Mnemonic
             ? detail::kOpcodeTable.Entries[code]
             : detail::kInvalidOpcode;
}

}  // namespace dorvanel
