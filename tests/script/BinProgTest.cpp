// The machine on hand-assembled programs.

#include "BinProg.h"

#include <gtest/gtest.h>

#include "ScriptEngine.h"
#include "ScriptErrors.h"

namespace dorvanel {
namespace {

using V = TVariant;

// Each program is assembled from instructions, written to the byte stream and read back by the
// machine, so the writer and reader are exercised along with it. A test fills variable slots
// through Var, calls Run and compares the text Describe gives for the slots. The engine is started
// and stopped around every test because host routines and dynamic variables are reached through
// its global tables.
class BinProgTest : public ::testing::Test {
 protected:
  void SetUp() override { StartScriptEngine(); }
  void TearDown() override { StopScriptEngine(); }

  // The image is turned into bytes first, so a test meets the reader's checks here, before Run. An
  // image the reader refuses throws from this call.
  static TBinProg Load(const TProgramImage& image) { return TBinProg(WriteProgram(image)); }
  // The order is op, A, B, while the stream stores A, B and then the code. The same helper builds
  // operand words, where the first number can be a slot instead of an opcode.
  static TInstruction I(std::int32_t op, std::int32_t a = 0, std::int32_t b = 0) { return {op, a, b}; }
};

// Takes ints so that values above 127 such as 0xFE can be listed without a narrowing error.
// Appending byte by byte also keeps the zeros, at which a plain C string would end.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST_F(BinProgTest, StreamLayoutByteForByte) {
  TProgramImage image;
  // One constant for each tag the stream knows, plus a Byte, which has no tag of its own and so
  // comes back as an Integer.
  image.Constants = {V::Integer(-2), V::Double(1.0), V::String("ab"), V::Boolean(true), V::Byte(0)};
  image.Labels = {1};
  image.Code = {I(opJUMP, 0), I(opSTOP)};
  // Counts and integers are four bytes, lowest byte first, so -2 becomes FE FF FF FF. A constant
  // starts with its tag: 1 Integer, 2 Double, 3 String with a length byte, 4 Boolean. Every
  // instruction ends with its code, 19 for JUMP and 26 for STOP.
  const std::string expected =
      Bytes({5, 0, 0, 0}) + Bytes({1, 0xFE, 0xFF, 0xFF, 0xFF}) + Bytes({2, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) +
      Bytes({3, 2, 'a', 'b'}) + Bytes({4, 1}) + Bytes({1, 0, 0, 0, 0}) +  // Byte 0 (Nil) as an Integer
      Bytes({1, 0, 0, 0, 1, 0, 0, 0}) +                                 // one label, target 1
      Bytes({2, 0, 0, 0}) + Bytes({0, 0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0}) + Bytes({0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0});
  EXPECT_EQ(WriteProgram(image), expected);

  // The round trip keeps the number of constants but not every kind: Byte 0 at index 4 is now
  // Integer 0.
  const TProgramImage back = ReadProgram(expected);
  ASSERT_EQ(back.Constants.size(), 5u);
  EXPECT_EQ(Describe(back.Constants[4]), "Integer 0");
  EXPECT_EQ(Describe(back.Constants[1]), "Double 1");
  EXPECT_EQ(back.Labels, std::vector<std::int32_t>{1});
  EXPECT_EQ(back.Code[0].Op, opJUMP);
}

TEST_F(BinProgTest, StreamRefusals) {
  // Returns the error text for a program holding one constant. If nothing is thrown the result is
  // empty, which matches none of the expected texts, so a missing refusal fails the test.
  auto writeError = [](TVariant c) {
    TProgramImage image;
    image.Constants = {std::move(c)};
    try {
      WriteProgram(image);
    } catch (const ECompilerError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(writeError(V::ShortInt(1)), "Unknown variable type during writing program");
  EXPECT_EQ(writeError(V::Array(1)), "Unknown variable type during writing program");
  // The length is stored in one byte, so 255 is the longest string and 256 is the first length
  // refused.
  EXPECT_EQ(writeError(V::String(std::string(256, 'x'))), "String constant longer than 255 bytes");

  try {
    // One constant is announced and its tag is 5, one above the highest known tag.
    ReadProgram(Bytes({1, 0, 0, 0, 5, 0}));
    FAIL();
  } catch (const ECompilerError& e) {
    EXPECT_STREQ(e.what(), "Unknown reader type");
  }
  TProgramImage image;
  image.Constants = {V::String("abc")};
  image.Labels = {0};
  image.Code = {I(opSTOP)};
  const std::string whole = WriteProgram(image);
  // Cuts the stream at each possible place, from the empty string to one byte short. The image has
  // a constant, a label and an instruction, so the cuts fall in all three sections.
  for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_THROW(ReadProgram(whole.substr(0, n)), ECompilerError) << n;
  // With one instruction, position 1 is the end of the code and target 2 lies beyond even that.
  image.Labels = {2};
  EXPECT_THROW(ReadProgram(WriteProgram(image)), ECompilerError);
  // A huge count in a short stream is refused before anything is allocated.
  EXPECT_THROW(ReadProgram(Bytes({0xFF, 0xFF, 0xFF, 0x7F})), ECompilerError);
}

TEST_F(BinProgTest, EmptyProgramOfBeginEnd) {
  TProgramImage image;
  image.Labels = {1};
  // Label 0 leads to instruction 1, the STOP. A compiled script starts with the same kind of JUMP,
  // which passes over routine bodies to the main block.
  image.Code = {I(opJUMP, 0), I(opSTOP)};
  TBinProg prog = Load(image);
  EXPECT_EQ(prog.ConstCount(), 0);
  prog.Run();
  EXPECT_TRUE(prog.Var(0).IsEmpty());
}

// The operands go to slots 0 and 1, and expected describes slot 0 after the run. Instructions with
// one operand get an empty b.
struct TOpCase {
  std::int32_t op;
  TVariant a, b;
  const char* expected;
};

TEST_F(BinProgTest, InstructionFixedPoints) {
  // EQ and NE look at the kind as well as the value, so Integer 1 and Byte 1 differ, while LT
  // compares ShortInt -1 with Integer 0 by value. INC widens instead of wrapping, taking Byte 255
  // to Integer 256, and counts an empty slot as 0. DIVIDE gives a Double where INTDIV drops the
  // fraction.
  const TOpCase cases[] = {
      {opADD, V::Integer(40), V::Integer(2), "Integer 42"},
      {opADD, V::String("a"), V::String("b"), "String ab"},
      {opSUB, V::Integer(1), V::Integer(3), "Integer -2"},
      {opMUL, V::Integer(6), V::Integer(7), "Integer 42"},
      {opINTDIV, V::Integer(7), V::Integer(2), "Integer 3"},
      {opMOD, V::Integer(7), V::Integer(2), "Integer 1"},
      {opDIVIDE, V::Integer(7), V::Integer(2), "Double 3.5"},
      {opSHL, V::Integer(1), V::Integer(4), "Integer 16"},
      {opSHR, V::Integer(16), V::Integer(4), "Integer 1"},
      {opNOT, V::Boolean(true), V(), "Boolean False"},
      {opOR, V::Boolean(false), V::Boolean(true), "Boolean True"},
      {opXOR, V::Integer(3), V::Integer(1), "Integer 2"},
      {opAND, V::Integer(6), V::Integer(3), "Integer 2"},
      {opEQ, V::Integer(1), V::Byte(1), "Boolean False"},
      {opEQ, V::Integer(1), V::Integer(1), "Boolean True"},
      {opNE, V::Integer(1), V::Byte(1), "Boolean True"},
      {opNE, V::ShortInt(-1), V::Integer(-1), "Boolean True"},
      {opLT, V::ShortInt(-1), V::Integer(0), "Boolean True"},
      {opGE, V::Integer(2), V::Integer(2), "Boolean True"},
      {opLE, V::String("b"), V::String("a"), "Boolean False"},
      {opGT, V::Double(2.5), V::Integer(2), "Boolean True"},
      {opNEG, V::Integer(5), V(), "Integer -5"},
      {opINC, V::Integer(41), V(), "Integer 42"},
      {opINC, V::Byte(255), V(), "Integer 256"},
      {opINC, V(), V(), "Integer 1"},
      {opDEC, V::Integer(0), V(), "Integer -1"},
      {opMOVE, V(), V::String("x"), "String x"},
  };
  for (const TOpCase& c : cases) {
    TProgramImage image;
    // Slot 0 is both the left operand and the destination, so the old value of a is gone once the
    // instruction has run.
    image.Code = {I(c.op, 0, 1), I(opSTOP)};
    TBinProg prog = Load(image);
    prog.Var(0) = c.a;
    prog.Var(1) = c.b;
    prog.Run();
    EXPECT_EQ(Describe(prog.Var(0)), c.expected) << OpcodeInfo(c.op).Mnemonic;
  }
}

TEST_F(BinProgTest, JumpFalseTakesTheJumpOnlyForValuesEqualToFalse) {
  // The bool says whether the jump is expected. Unlike EQ, this test ignores the kind: Integer 0
  // and an empty slot count as false. Null does not, so it falls through like a true value.
  const std::pair<TVariant, bool> cases[] = {
      {V::Boolean(false), true}, {V::Integer(0), true}, {V(), true},   {V::Boolean(true), false},
      {V::Integer(2), false},    {V::String("x"), false}, {V::Null(), false},
  };
  for (const auto& [value, jumps] : cases) {
    TProgramImage image;
    image.Constants = {V::Integer(1)};
    image.Labels = {2};
    // Label 0 is the STOP at index 2. Taking the jump skips the LOADCONST, so slot 1 stays empty
    // exactly when the jump was taken.
    image.Code = {I(opJUMPFALSE, 0, 0), I(opLOADCONST, 1, 0), I(opSTOP)};
    TBinProg prog = Load(image);
    prog.Var(0) = value;
    prog.Run();
    EXPECT_EQ(prog.Var(1).IsEmpty(), jumps) << Describe(value);
  }
}

TEST_F(BinProgTest, CallReturnAndDepth) {
  // main: CALL L1; MOVE 1,0; STOP.  L1: LOADCONST 0,#0; RETURN.
  TProgramImage image;
  image.Constants = {V::Integer(7)};
  image.Labels = {3};
  // CALL goes through label 0 to index 3, the routine stores 7 in slot 0, and RETURN resumes at
  // the MOVE. Caller and routine share the same slots, which is how the value gets back.
  image.Code = {I(opCALL, 0), I(opMOVE, 1, 0), I(opSTOP), I(opLOADCONST, 0, 0), I(opRETURN)};
  TBinProg prog = Load(image);
  prog.Run();
  EXPECT_EQ(Describe(prog.Var(1)), "Integer 7");
  EXPECT_EQ(prog.Depth(), 0);

  // RETURN at depth 0 ends the run like STOP.
  image.Code = {I(opRETURN), I(opLOADCONST, 0, 0), I(opSTOP)};
  // The image still carries label 3, which now equals the number of instructions. A target at the
  // end of the code has to load; only one beyond it is refused.
  TBinProg ends = Load(image);
  ends.Run();
  EXPECT_TRUE(ends.Var(0).IsEmpty());
}

TEST_F(BinProgTest, FullReturnStackFailsWithoutWritingPastIt) {
  TProgramImage image;
  image.Labels = {0};
  image.Code = {I(opINC, 0), I(opCALL, 0)};  // endless recursion counting its depth
  TBinProg prog = Load(image);
  // Each pass increments slot 0 and then calls itself. With 1001 return addresses stored, the INC
  // runs for the 1002nd time and the CALL after it fails, so the counter is one higher than the
  // depth.
  EXPECT_THROW(prog.Run(), ECompilerError);
  EXPECT_EQ(prog.Depth(), kReturnStackSize);
  EXPECT_EQ(Describe(prog.Var(0)), "Integer 1002");
  EXPECT_TRUE(prog.Var(1).IsEmpty());
}

TEST_F(BinProgTest, CallHostWithFourParametersReadsTwoOperandWords) {
  std::int32_t seenObject = -1;
  // The routine reads its arguments by position and changes the fourth one only after the sum is
  // taken. The kinds string needs its explicit length of 4 because its first bytes are zeros.
  FunList().RegisterFunction(
      "SUM4",
      [&](std::int32_t object, TArgs& args, TVariant& result) {
        seenObject = object;
        result = VarAdd(VarAdd(args[0], args[1]), VarAdd(args[2], args[3]));
        args[3] = TVariant::String("changed");
      },
      std::string("\0\0\0\1", 4), 3);
  // Registered as SUM4 and found as sum4, so the lookup ignores case.
  const int sum4 = FunList().IndexOf("sum4");
  TProgramImage image;
  // CALLHOST names the result slot 10 and the routine. Its argument slots follow three to a word:
  // 1, 2, 3 and then 4 with two unused fields. Executing either word as an instruction would break
  // the run before the final MOVE.
  image.Code = {I(opSETOBJECT, 77), I(opCALLHOST, 10, sum4), I(1, 2, 3), I(4, 0, 0), I(opMOVE, 11, 10), I(opSTOP)};
  TBinProg prog = Load(image);
  for (int s = 1; s <= 4; ++s) prog.Var(s) = V::Integer(s);
  prog.Run();
  EXPECT_EQ(seenObject, 77);
  EXPECT_EQ(Describe(prog.Var(11)), "Integer 10");           // the word after the second ran
  EXPECT_EQ(Describe(prog.Var(4)), "String changed");        // kind 1: copied back
  EXPECT_EQ(Describe(prog.Var(3)), "Integer 3");             // kind 0: not
  // The argument area keeps its contents after the call, which the second half of this test builds
  // on.
  EXPECT_EQ(Describe(prog.Args()[0]), "Integer 1");

  // A routine without parameters sees the argument area as the last call left it.
  FunList().RegisterFunction("FIRSTARG", [](std::int32_t, TArgs& a, TVariant& r) { r = a[0]; },
                             std::string(1, char(pkNone)), -1);
  image.Code = {I(opCALLHOST, 10, FunList().IndexOf("SUM4")), I(1, 2, 3), I(4, 0, 0),
                I(opCALLHOST, 12, FunList().IndexOf("FIRSTARG")), I(opSTOP)};
  TBinProg again = Load(image);
  // Slot 1 holds 10 and the sum would be 100, so a 10 in slot 12 can only be the first argument
  // that SUM4 left behind.
  for (int s = 1; s <= 4; ++s) again.Var(s) = V::Integer(s * 10);
  again.Run();
  EXPECT_EQ(Describe(again.Var(12)), "Integer 10");
}

TEST_F(BinProgTest, SetObjectVarTakesTheHandleFromASlot) {
  std::int32_t seen = 0;
  FunList().RegisterFunction("WHO", [&](std::int32_t o, TArgs&, TVariant&) { seen = o; },
                             std::string(1, char(pkNone)), -1);
  TProgramImage image;
  // SETOBJECT carries the handle in the instruction itself, whereas this one names slot 5 and
  // reads the handle when it runs.
  image.Code = {I(opSETOBJECTVAR, 5), I(opCALLHOST, 0, FunList().IndexOf("WHO")), I(opSTOP)};
  TBinProg prog = Load(image);
  prog.Var(5) = V::Integer(1234);
  prog.Run();
  EXPECT_EQ(seen, 1234);
}

TEST_F(BinProgTest, DynamicVariablesGoThroughTheirProvider) {
  InternalVar().SetParam("A", V::Integer(7));
  const auto ref = DynaVars().Find("a", nullptr);
  ASSERT_TRUE(ref);
  TProgramImage image;
  // The instruction holds the variable's id and provider, and the word after it names slot 3. The
  // 7 is fetched into slot 3, incremented there and stored back as 8.
  image.Code = {I(opGETDYN, ref->Id, ref->Provider), I(kDynOperandWordCode, 3, 0), I(opINC, 3),
                I(opSETDYN, ref->Id, ref->Provider), I(kDynOperandWordCode, 3, 0), I(opSTOP)};
  TBinProg prog = Load(image);
  prog.Run();
  EXPECT_EQ(Describe(InternalVar().GetParam("a")), "Integer 8");

  // The loaded program holds only the provider's number and looks it up on each access, so
  // removing the provider makes the next run fail.
  DynaVars().UnregisterProvider("__InternalVar");
  EXPECT_THROW(prog.Run(), EScriptError);
}

TEST_F(BinProgTest, ArraysAreBuiltElementByElement) {
  TProgramImage image;
  image.Constants = {V::Integer(2), V::String("x")};
  // NEWARRAY takes the highest index, so 2 gives three elements. PUTELEM names the element and the
  // slot of the value, and the array's own slot 4 stands in the word after it. Element 1 is not
  // written and stays empty.
  image.Code = {I(opNEWARRAY, 4, 2), I(opLOADCONST, 5, 0), I(opPUTELEM, 0, 5), I(0, 4, 0),
                I(opLOADCONST, 6, 1), I(opPUTELEM, 2, 6), I(0, 4, 0), I(opSTOP)};
  TBinProg prog = Load(image);
  prog.Run();
  ASSERT_EQ(prog.Var(4).Kind(), TVarKind::Array);
  EXPECT_EQ(prog.Var(4).ArraySize(), 3u);
  EXPECT_EQ(Describe(prog.Var(4).Element(0)), "Integer 2");
  EXPECT_TRUE(prog.Var(4).Element(1).IsEmpty());
  EXPECT_EQ(Describe(prog.Var(4).Element(2)), "String x");

  // Highest index 0 leaves one element, so index 1 is outside. The array itself raises this error,
  // hence EVariantError and not ECompilerError.
  image.Code = {I(opNEWARRAY, 4, 0), I(opPUTELEM, 1, 5), I(0, 4, 0), I(opSTOP)};
  TBinProg outside = Load(image);
  EXPECT_THROW(outside.Run(), EVariantError);
}

TEST_F(BinProgTest, InvalidCodesAndOperandsFailOnlyWhenExecuted) {
  // Loading and running share one try block, so a refusal by the reader would show up as a
  // different text from the one expected.
  auto runError = [](const TProgramImage& image) {
    try {
      TBinProg(WriteProgram(image)).Run();
    } catch (const ECompilerError& e) {
      return std::string(e.what());
    }
    return std::string("ran");
  };
  TProgramImage image;
  image.Labels = {2};
  // The jump passes over the invalid code 21, which proves that loading does not check opcodes.
  image.Code = {I(opJUMP, 0), I(21), I(opSTOP)};
  EXPECT_EQ(runError(image), "ran");
  // These numbers have no instruction although their neighbours may: 23 is LOADCONST and 26 is
  // STOP. The negative code guards the lower bound.
  for (std::int32_t code : {21, 22, 24, 25, 27, 28, 31, 41, 43, 53, -1}) {
    image.Code = {I(code), I(opSTOP)};
    EXPECT_EQ(runError(image), "Invalid opcode") << code;
  }
  // Each entry breaks one limit: the first slot past the last, a label, constant or routine that
  // does not exist, a negative array bound, and a GETDYN with no operand word after it.
  const TInstruction bad[] = {I(opMOVE, kVarCount, 0), I(opJUMP, 5), I(opLOADCONST, 0, 3),
                              I(opCALLHOST, 0, 9999), I(opNEWARRAY, 0, -1), I(opGETDYN, 0, 0)};
  // These programs have a single instruction, so the old label 2 would point past the end and the
  // reader would refuse them before the operand is tested.
  image.Labels.clear();
  for (const TInstruction& in : bad) {
    image.Code = {in};
    EXPECT_EQ(runError(image), "Invalid operand") << OpcodeInfo(in.Op).Mnemonic;
  }
  // A jump into an operand word finds no instruction there.
  image.Labels = {2};
  image.Code = {I(opJUMP, 0), I(opGETDYN, 0, 0), I(kDynOperandWordCode, 1, 0), I(opSTOP)};
  EXPECT_EQ(runError(image), "Invalid opcode");
}

TEST_F(BinProgTest, NeighboursRunInOneDispatchYetAJumpToTheSecondRunsItAlone) {
  TProgramImage image;
  image.Constants = {V::Integer(0)};
  image.Labels = {2};
  // MOVE, MOVE is a pair the machine runs in one dispatch.
  image.Code = {I(opJUMP, 0), I(opMOVE, 1, 0), I(opMOVE, 2, 0), I(opSTOP)};
  TBinProg jumped = Load(image);
  jumped.Var(0) = V::Integer(5);
  jumped.Run();
  EXPECT_TRUE(jumped.Var(1).IsEmpty());
  EXPECT_EQ(Describe(jumped.Var(2)), "Integer 5");
  // MOVE, MOVE, LT, JUMPFALSE runs in one dispatch too; a jump to its
  // LT runs only LT, JUMPFALSE.
  image.Labels = {3, 5};
  // LT finds slots 2 and 1 both empty and gives False, and JUMPFALSE leaves through label 1 to the
  // STOP. Slot 1 is the check that matters, since a run from the first MOVE would have put 5
  // there.
  image.Code = {I(opJUMP, 0), I(opMOVE, 1, 0), I(opMOVE, 2, 0), I(opLT, 2, 1), I(opJUMPFALSE, 2, 1), I(opSTOP)};
  TBinProg intoQuad = Load(image);
  intoQuad.Var(0) = V::Integer(5);
  intoQuad.Run();
  EXPECT_TRUE(intoQuad.Var(1).IsEmpty());
  EXPECT_EQ(Describe(intoQuad.Var(2)), "Boolean False");

  // An error in the second of a pair leaves the first one's effect.
  image.Labels.clear();
  // Slot 1 receives 0 and the MOD then divides 7 by it. The load must stay visible and the
  // dividend unchanged, as if the two had run separately.
  image.Code = {I(opLOADCONST, 1, 0), I(opMOD, 2, 1), I(opSTOP)};
  TBinProg failing = Load(image);
  failing.Var(2) = V::Integer(7);
  EXPECT_THROW(failing.Run(), EVariantError);
  EXPECT_EQ(Describe(failing.Var(1)), "Integer 0");
  EXPECT_EQ(Describe(failing.Var(2)), "Integer 7");
}

TEST_F(BinProgTest, RerunKeepsVariablesAndRunningOffTheEndStops) {
  TProgramImage image;
  // There is no STOP, so the run ends at the end of the code. The second run starts again at index
  // 0 but finds slot 0 at 1, which gives 2.
  image.Code = {I(opINC, 0)};
  TBinProg prog = Load(image);
  prog.Run();
  prog.Run();
  EXPECT_EQ(Describe(prog.Var(0)), "Integer 2");
}

}  // namespace
}  // namespace dorvanel
