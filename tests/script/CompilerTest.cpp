// The compiler, seen through the program stream it writes: what each construct
// compiles to (slots, temporaries, labels, operand words) and every error text.
#include "Compiler.h"

#include "Cp1251Literal.h"
#include "ErrorText.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvanel {
namespace {

// Every host routine in the fixture shares this empty body. The tests compile scripts and do not
// run them, so what counts in a registration is its name, its parameter kinds and whether it is a
// function or a procedure.
void Nothing(std::int32_t, TArgs&, TVariant&) {}

// Gives each test a started engine, a small set of host routines and one host object. Compile
// yields the raw stream; Listing and Constants decode that stream into text, and Error reduces a
// script to its error text. A table row can thus compare one string with one string.
class CompilerTest : public ::testing::Test {
 protected:
  // The routines are chosen so that each parameter kind and each way of naming a routine has a
  // target in the tables below. Changing a kind or a count here changes the expected listings and
  // error texts, not just this setup.
  void SetUp() override {
    StartScriptEngine();
    TFunList& f = FunList();
    // The kind string holds one byte per parameter and the number after it is the index of the
    // last one: four value parameters go with 3, the two of HostA2 with 1.
    f.RegisterFunction("HostF", Nothing, std::string(4, char(pkValue)), 3);
    // A routine without parameters still registers one kind byte, pkNone, with last index 0. Being
    // a procedure, HostP is also what makes "x := HostP" end in "Invalid procedure usage".
    f.RegisterProcedure("HostP", Nothing, std::string(1, char(pkNone)), 0);
    f.RegisterProcedure("HostV", Nothing, std::string(1, char(pkVar)), 0);
    f.RegisterFunction("HostA", Nothing, std::string(1, char(pkArray)), 0);
    f.RegisterFunction("HostA2", Nothing, std::string{char(pkArray), char(pkValue)}, 1);
    f.RegisterProcedure("HostT", Nothing, std::string{char(pkValue), char(pkTrailing)}, 1);
    // The byte 5 is given as a plain number because this routine must have a kind the compiler
    // refuses: "HostX(1)" has to end in "Unsupported parameter type".
    f.RegisterProcedure("HostX", Nothing, std::string(1, char(5)), 0);
    // Stat and Stat_Vet are a pair: the bare statement "Stat" must pick the _Vet routine, while "v
    // := Stat" must pick the function.
    f.RegisterFunction("Stat", Nothing, std::string(1, char(pkNone)), 0);
    f.RegisterProcedure("Stat_Vet", Nothing, std::string(1, char(pkNone)), 0);
    // The members belong to TBase, but scripts reach them through classes declared with TBase as
    // parent. M is read as a getter, while an assignment to P or Q looks for the name with _SET;
    // Q_Set takes no parameter, so its call must carry no operand word.
    f.RegisterFunction("TBase.M", Nothing, std::string(1, char(pkNone)), 0);
    f.RegisterProcedure("TBase.P_Set", Nothing, std::string(1, char(pkValue)), 0);
    f.RegisterProcedure("TBase.Q_Set", Nothing, std::string(1, char(pkNone)), 0);
    f.RegisterFunction("TScreen.Width", Nothing, std::string(1, char(pkNone)), 0);
    f.RegisterProcedure("TScreen.Put", Nothing, std::string(1, char(pkValue)), 0);
    // Scripts say "Screen", while the members are registered under TScreen: "Screen.Width" has to
    // resolve to the routine "TScreen.Width".
    Objects.Add("Screen", ScreenObject());
  }
  void TearDown() override { StopScriptEngine(); }

  // Each call builds a new compiler, so whatever carries over from one script to the next lives in
  // the engine's tables. Owner is the fixture's own address, which the scoped provider test relies
  // on. The result is binary with zero bytes inside, and an ECompilerError passes through to the
  // caller.
  std::string Compile(std::string_view script) {
    TKepCompiler compiler(script);
    compiler.Objects = &Objects;
    compiler.Owner = this;
    return compiler.Compile();
  }

  // "MNEMONIC A B" per instruction, operand words as "(code A B)", joined by
  // "; "; then " | L:" and the label targets.
  std::string Listing(std::string_view script) {
    // The listing is made from what ReadProgram gives back, so a wrong listing can come from the
    // writer or from the reader. The byte-for-byte test checks the stream without the reader.
    TProgramImage image = ReadProgram(Compile(script));
    std::string out;
    // The loop header has no increment because the body moves pc past the instruction and then
    // past its operand words. An operand word taken for an instruction would put the rest of the
    // listing out of step.
    for (std::size_t pc = 0; pc < image.Code.size();) {
      const TInstruction& in = image.Code[pc++];
      Append(out, std::string(OpcodeInfo(in.Op).Mnemonic) + " " + Fields(in.A, in.B));
      // In an operand word the opcode field holds a number like the other two, so it is printed as
      // it is and not looked up as a mnemonic. For HostF(1, 2, 3, 4) the two words read (0 1 2)
      // and (3 0 0), the unused places being 0.
      for (int words = OperandWords(in); words > 0; --words) {
        const TInstruction& w = image.Code[pc++];
        Append(out, "(" + std::to_string(w.Op) + " " + Fields(w.A, w.B) + ")");
      }
    }
    out += " | L:";
    // Targets are zero-based positions in image.Code, listed in label order. "L: 1 6 8" means that
    // label 0 leads to entry 1, label 1 to entry 6 and label 2 to entry 8.
    for (std::int32_t target : image.Labels) out += " " + std::to_string(target);
    return out;
  }

  // The constants of a script, as "Kind value" joined by ", ".
  std::string Constants(std::string_view script) {
    std::string out;
    // The loop binds to a data member of the temporary image, which keeps the whole image alive
    // until the loop ends. Reaching the constants through a function that returns a reference
    // would not give that guarantee in every C++ standard.
    for (const TVariant& c : ReadProgram(Compile(script)).Constants) Append(out, Describe(c), ", ");
    return out;
  }

  // The error text inside the frame, or "compiled".
  std::string Error(std::string_view script) {
    // Only compiler errors are turned into text. Any other exception leaves this function and
    // fails the test, so it cannot pass for an expected refusal.
    try {
      Compile(script);
    } catch (const ECompilerError& e) {
      return ErrorText(e);
    }
    return "compiled";
  }

  // The operand of CALLHOST is the routine's position in the registry. Looking it up while the
  // test runs keeps the listings independent of how many routines were registered before these.
  static std::string Ix(const char* routine) { return std::to_string(FunList().IndexOf(routine)); }

  // The compiler in Compile gets a pointer to this collection, not the collection itself; the
  // fixture outlives that compiler, so the pointer stays valid throughout.
  tobjcollect Objects;

 private:
  // The separator goes in front of every item but the first, so the result has none at the end:
  // "A", then "B", gives "A; B".
  static void Append(std::string& out, const std::string& item, const char* sep = "; ") {
    if (!out.empty()) out += sep;
    out += item;
  }
  static std::string Fields(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
  // Tells Listing how many entries after an instruction are operands. It must agree with what the
  // compiler emits, or operands would be printed as instructions.
  static int OperandWords(const TInstruction& in) {
    switch (OpcodeInfo(in.Op).Words) {
      case TOperandWords::One: return 1;
      // A word carries three argument slots, so the count is rounded up: four parameters give (4 +
      // 2) / 3 = 2 words, one gives 1 and none gives 0. Field B of the call is the routine's index
      // in the registry.
      case TOperandWords::HostArgs: return (FunList().Item(in.B).ParamCount + 2) / 3;
      default: return 0;
    }
  }
};

// Fixes the layout itself: a count before each section, 32-bit numbers with the low byte first,
// and instructions stored as A, B, code, although the listings print the code first. A change here
// means that streams written earlier no longer read the same.
TEST_F(CompilerTest, FirstProgramStreamByteForByte) {
  const unsigned char expected[] = {
      1, 0, 0, 0,  1, 1, 0, 0, 0,                 // one constant: Integer 1
      1, 0, 0, 0,  1, 0, 0, 0,                    // one label, target 1
      4, 0, 0, 0,                                 // four instructions: A, B, code
      0, 0, 0, 0,  0, 0, 0, 0,  19, 0, 0, 0,      // JUMP label 0
      1, 0, 0, 0,  0, 0, 0, 0,  23, 0, 0, 0,      // LOADCONST slot 1, constant 0
      0, 0, 0, 0,  1, 0, 0, 0,  48, 0, 0, 0,      // MOVE x (slot 0), slot 1
      0, 0, 0, 0,  0, 0, 0, 0,  26, 0, 0, 0,      // STOP
  };
  // The expected bytes are taken with their explicit size, 69. Built from the pointer alone, the
  // string would end at the first zero, after one byte.
  EXPECT_EQ(Compile("var x: Integer; begin x := 1 end."),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST_F(CompilerTest, ErrorsCarryTheFrameWithTheLine) {
  // The frame's bytes are checked with the lexer's errors.
  try {
    // The undefined variable is on the second line, and the lines end in CR LF, so the expected 2
    // also shows that the pair counts as one line end. The script writes x, but the message names
    // it in upper case.
    Compile("begin\r\n  x := 1\r\nend.");
    FAIL();
  } catch (const ECompilerError& e) {
    EXPECT_EQ(e.what(), CompileErrorMessage(2, "Variable <X> not defined"));
    EXPECT_EQ(e.Line, 2);  // for the script editor to go there
  }
}

// The listing is a std::string because some rows insert a routine index or an object handle. Those
// exist only once SetUp has run, so the table has to be built inside the test body.
struct ListingCase {
  const char* what;
  const char* script;
  std::string listing;
};

TEST_F(CompilerTest, ConstructsCompileToTheirInstructions) {
  // Variables take slots in order of declaration and temporaries follow them. In the first row a
  // and b are slots 0 and 1, and slot 2 serves the condition and then both constants. JUMPFALSE
  // goes through label 1 to entry 6, the else part; JUMP goes through label 2 to entry 8, the
  // STOP. The opening JUMP uses label 0 to reach the main block, past any routine bodies.
  const ListingCase cases[] = {
      {"if with else: the condition's temporary is given back", "var a, b: Integer; begin if a then b := 1 else b := 2 end.",
       "JUMP 0 0; MOVE 2 0; JUMPFALSE 2 1; LOADCONST 2 0; MOVE 1 2; JUMP 2 0; LOADCONST 2 1; MOVE 1 2; STOP 0 0 | L: 1 6 8"},
      {"if before ';' has no else", "var a, b: Integer; begin if a then b := 1; b := 2 end.",
       "JUMP 0 0; MOVE 2 0; JUMPFALSE 2 1; LOADCONST 2 0; MOVE 1 2; LOADCONST 2 1; MOVE 1 2; STOP 0 0 | L: 1 5"},
      {"while", "var a: Integer; begin while a < 3 do a := a + 1 end.",
       "JUMP 0 0; MOVE 1 0; LOADCONST 2 0; LT 1 2; JUMPFALSE 1 2; MOVE 1 0; LOADCONST 2 1; ADD 1 2; MOVE 0 1; "
       "JUMP 1 0; STOP 0 0 | L: 1 1 10"},
      {"repeat", "var a: Integer; begin repeat a := a + 1 until a = 3 end.",
       "JUMP 0 0; MOVE 1 0; LOADCONST 2 0; ADD 1 2; MOVE 0 1; MOVE 1 0; LOADCONST 2 1; EQ 1 2; JUMPFALSE 1 1; "
       "STOP 0 0 | L: 1 1"},
      {"for: the end value anew before every pass, tested in a scratch slot",
       "var i, s: Integer; begin for i := 1 to 3 do s := i end.",
       "JUMP 0 0; LOADCONST 2 0; MOVE 0 2; LOADCONST 2 1; MOVE 3 0; LE 3 2; JUMPFALSE 3 2; MOVE 2 0; MOVE 1 2; "
       "INC 0 0; JUMP 1 0; STOP 0 0 | L: 1 3 11"},
      {"for downto", "var i: Integer; begin for i := 3 downto 1 do i := i end.",
       "JUMP 0 0; LOADCONST 1 0; MOVE 0 1; LOADCONST 1 1; MOVE 2 0; GE 2 1; JUMPFALSE 2 2; MOVE 1 0; MOVE 0 1; "
       "DEC 0 0; JUMP 1 0; STOP 0 0 | L: 1 3 11"},
      {"goto and a label before end", "label L; begin goto L; L: end.", "JUMP 0 0; JUMP 1 0; STOP 0 0 | L: 1 2"},
      {"a call statement keeps its argument temporaries", "procedure P(a: Integer); begin end; begin P(1); P(2) end.",
       "JUMP 0 0; RETURN 0 0; LOADCONST 2 0; MOVE 0 2; CALL 1 0; MOVE 3 1; LOADCONST 3 1; MOVE 0 3; CALL 1 0; "
       "MOVE 4 1; STOP 0 0 | L: 2 1"},
      {"function result and var parameter copied back",
       "var x: Integer; function F(var v: Integer; w: Integer): Integer; begin v := w; Result := 1 end; "
       "begin x := F(x, 2) end.",
       "JUMP 0 0; MOVE 4 2; MOVE 1 4; LOADCONST 4 0; MOVE 3 4; RETURN 0 0; MOVE 1 0; LOADCONST 4 1; MOVE 2 4; "
       "CALL 1 0; MOVE 0 1; MOVE 5 3; MOVE 0 5; STOP 0 0 | L: 6 1"},
      {"declarations after a body reuse its temporaries",
       "procedure P; var a: Integer; begin a := 1 end; var b: Integer; begin b := 2 end.",
       "JUMP 0 0; LOADCONST 2 0; MOVE 1 2; RETURN 0 0; LOADCONST 3 1; MOVE 2 3; STOP 0 0 | L: 4 1"},
      {"array constructor: element 0 the count", "var x: Integer; begin x := [1, 2] end.",
       "JUMP 0 0; LOADCONST 2 0; LOADCONST 3 1; NEWARRAY 1 2; LOADCONST 4 2; PUTELEM 0 4; (0 1 0); "
       "PUTELEM 1 2; (0 1 0); PUTELEM 2 3; (0 1 0); MOVE 0 1; STOP 0 0 | L: 1"},
      {"relations and unary operators", "var x: Integer; begin x := -1 <= not 2 end.",
       "JUMP 0 0; LOADCONST 1 0; NEG 1 0; LOADCONST 2 1; NOT 2 0; LE 1 2; MOVE 0 1; STOP 0 0 | L: 1"},
      {"host call: three argument slots per operand word", "begin HostF(1, 2, 3, 4) end.",
       "JUMP 0 0; LOADCONST 0 0; LOADCONST 1 1; LOADCONST 2 2; LOADCONST 3 3; CALLHOST 0 " + Ix("HostF") +
           "; (0 1 2); (3 0 0); STOP 0 0 | L: 1"},
      {"host var argument passes the variable's own slot", "var v: Integer; begin HostV(v) end.",
       "JUMP 0 0; CALLHOST 1 " + Ix("HostV") + "; (0 0 0); STOP 0 0 | L: 1"},
      {"trailing argument after the list", "begin HostT(1) := 2 end.",
       "JUMP 0 0; LOADCONST 0 0; LOADCONST 1 1; CALLHOST 0 " + Ix("HostT") + "; (0 1 0); STOP 0 0 | L: 1"},
      {"array argument without brackets", "var v: Integer; begin v := HostA(1, 2) end.",
       "JUMP 0 0; LOADCONST 2 0; LOADCONST 3 1; NEWARRAY 1 2; LOADCONST 4 2; PUTELEM 0 4; (0 1 0); "
       "PUTELEM 1 2; (0 1 0); PUTELEM 2 3; (0 1 0); CALLHOST 1 " + Ix("HostA") + "; (1 0 0); MOVE 0 1; STOP 0 0 | L: 1"},
      {"a statement prefers the _VET routine", "var v: Integer; begin Stat; v := Stat end.",
       "JUMP 0 0; CALLHOST 1 " + Ix("Stat_Vet") + "; CALLHOST 1 " + Ix("Stat") + "; MOVE 0 1; STOP 0 0 | L: 1"},
      {"Result at program level is the run result", "var x: Integer; begin Result := 5; x := Result end.",
       "JUMP 0 0; LOADCONST 1 0; SETDYN 0 0; (34 1 0); GETDYN 0 0; (34 1 0); MOVE 0 1; STOP 0 0 | L: 1"},
      {"host object: its handle, and its members with SETOBJECT", "var h: Integer; begin h := Screen; h := Screen.Width end.",
       "JUMP 0 0; LOADCONST 1 0; MOVE 0 1; SETOBJECT " + std::to_string(ScreenObject().Handle()) + " 0; CALLHOST 1 " +
           Ix("TScreen.Width") + "; MOVE 0 1; STOP 0 0 | L: 1"},
      {"an argument's own designator leaves the call's object alone", "var v: Integer; begin Screen.Put(v) end.",
       "JUMP 0 0; MOVE 1 0; SETOBJECT " + std::to_string(ScreenObject().Handle()) + " 0; CALLHOST 1 " +
           Ix("TScreen.Put") + "; (1 0 0); STOP 0 0 | L: 1"},
      {"class variable: members through the parent, getter and _SET",
       "type TDer = class(TBase) end; var d: TDer; x: Integer; begin x := d.M; d.P := 5 end.",
       "JUMP 0 0; SETOBJECTVAR 0 0; CALLHOST 2 " + Ix("TBase.M") + "; MOVE 1 2; LOADCONST 2 0; SETOBJECTVAR 0 0; CALLHOST 2 " +
           Ix("TBase.P_Set") + "; (2 0 0); STOP 0 0 | L: 1"},
      {"a setter without parameters gets no operand word the machine would execute",
       "type TDer = class(TBase) end; var d: TDer; begin d.Q := 5 end.",
       "JUMP 0 0; LOADCONST 1 0; SETOBJECTVAR 0 0; CALLHOST 1 " + Ix("TBase.Q_Set") + "; STOP 0 0 | L: 1"},
  };
  // All rows run under one engine start, and the class table keeps the first parent given to a
  // name. A new row that declares TDer with a parent other than TBase would therefore still get
  // TBase's members.
  for (const auto& c : cases) EXPECT_EQ(Listing(c.script), c.listing) << c.what;
}

// Some results are less than obvious. $0FFFFFFFF keeps its 32 bits and becomes -1, whereas the
// longer 0x123456789 gives 0. #321 is reduced to one byte, 321 - 256 = 65, the letter A. Two
// quotes in a row join two parts and leave no quote in the text, and 'a' + 'b' stays two
// constants, to be added at run time.
TEST_F(CompilerTest, LiteralsBecomeConstants) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.5", "Double 1.5"},
      {"$0FF", "Integer 255"},
      {"0xff", "Integer 255"},
      {"$0FFFFFFFF", "Integer -1"},
      {"0x123456789", "Integer 0"},
      {"0xZZ", "Integer 0"},
      {"2147483647", "Integer 2147483647"},
      {"#65", "String A"},
      {"#321", "String A"},
      {"'It''s'", "String Its"},
      {"'a'#13#10'b'", "String a\r\nb"},
      {"True", "Boolean True"},
      {"Nil", "Integer 0"},  // a Byte 0, written as an integer
      {"'a' + 'b'", "String a, String b"},
  };
  // Each literal is assigned to an Integer variable, strings included: the compiler does not hold
  // the value against the declared type. The script has no other literal, so the constant list
  // shows just what the expression produced.
  for (auto [expr, constants] : cases)
    EXPECT_EQ(Constants(std::string("var x: Integer; begin x := ") + expr + " end."), constants) << expr;
}

struct ErrorCase {
  const char* script;
  const char* error;
};

// This has to be a macro: adjacent literals are joined before the program is compiled further, and
// the _cp suffix then applies to the joined text. UNKNOWN_ID "FOO" is thus one literal, which a
// named constant could not give.
#define UNKNOWN_ID "Неизвестный идентификатор: "_cp

// Texts are compared exactly, so uneven capitals and the double space in "TFOO declaration  error"
// are part of the expectation. Names from the script appear in upper case.
TEST_F(CompilerTest, ErrorTexts) {
  // Many rows differ from a valid script by one token, and the text shows which check meets it
  // first. An if without a semicolon after its branch must have an else, hence "ELSE expected".
  // "Link Error" covers both halves of a label's use: placed without a goto, and a goto without
  // the label being placed.
  const ErrorCase cases[] = {
      {"var x: Integer; begin x := 1 x := 2 end.", "Operator delimeter expected"},
      {"program 1; begin end.", "Program name expected"},
      {"program P begin end.", "Operator delimeter expected"},
      {"procedure P(a: Integer); begin end; begin P end.", "( expected"},
      {"begin HostV end.", "( expected"},
      {"var x: Integer; begin x := (1 end.", ") expected"},
      {"begin HostF(1, 2, 3, 4 end.", ") expected"},
      {"begin HostF(1 2, 3, 4) end.", "Comma expected"},
      {"var x: Integer; begin x := [1 2] end.", "Comma expected"},
      {"var x: Integer; begin x := HostA2(1, 2) end.", "[ expected but 1 found"},
      {"var x: Integer; begin x := [1, 2) end.", "] expected but 0 found"},
      {"begin Foo end.", UNKNOWN_ID "FOO"},
      {"begin ; end.", UNKNOWN_ID "0"},
      {"var x: Integer; begin x := HostP end.", "Invalid procedure usage"},
      {"function F: Integer; begin end; var x: Integer; begin x := F end.", "Invalid procedure usage"},
      {"var i: Integer; begin for i = 1 to 2 do i := 1 end.", "Colon expected"},
      {"begin HostT(1) = 2 end.", "Colon expected"},
      {"var i: Integer; begin for i : 1 to 2 do i := 1 end.", "= expected"},
      {"begin HostT(1) : 2 end.", "= expected"},
      {"begin HostX(1) end.", "Unsupported parameter type"},
      {"var x: Integer; begin x end.", "Variable Result not found for X"},
      {"var x: Integer; begin x. := 1 end.", "Identifier expected"},
      {"uses ; begin end.", "Identifier expected"},
      {"procedure ; begin end.", "Identifier expected"},
      {"var x: Integer; begin x := $FF end.", "Hex constant declaration error"},
      {"var x: Integer; begin x := 1.e5 end.", "Real constant declaration error"},
      {"var x: Integer; begin x := #'a' end.", "String constant declaration error"},
      {"var x: Integer; begin x := 'a'#b end.", "String constant declaration error"},
      {"begin x := 1 end.", "Variable <X> not defined"},
      {"begin for i := 1 to 2 do end.", "Variable <I> not defined"},
      {"begin HostV(y) end.", "Variable <Y> not defined"},
      {"procedure P; begin end; begin for P := 1 to 2 do end.", "Variable <P> not defined"},
      {"begin goto L end.", "Label <L> not defined"},
      {"begin L: end.", "Label <L> not defined"},
      {"label L, L; begin end.", "Label <L> already defined"},
      {"label ; begin end.", "Label name expected"},
      {"begin goto 1 end.", "Label name expected"},
      {"label L M; begin end.", "Comma or delimeter expected"},
      {"procedure P(a); begin end; begin end.", "Method declaration error"},
      {"procedure P(1); begin end; begin end.", "Method parameters declaration error"},
      {"procedure P(a: Integer b: Integer); begin end; begin end.", "Operator delimeter expected"},
      {"type T = class property X; end; begin end.", "Properties not implemented"},
      {"type T = class(1) end; begin end.", "Parent name expected"},
      {"type T = class(TB; end; begin end.", ") Expected"},
      {"type TFoo Integer; begin end.", "TFOO declaration  error"},
      {"type TFoo = Integer; begin end.", "Only class declarations allowed"},
      {"type T = class x: Integer end; begin end.", "Operator delimeter expected"},
      {"var 1: Integer; begin end.", "Variable name expected"},
      {"var x: Integer; Integer; begin end.", "Variable name expected"},
      {"var i: Integer; begin for 1 := 1 to 2 do i := 1 end.", "Variable name expected"},
      {"begin HostV(1) end.", "Variable name expected"},
      {"var x, x: Integer; begin end.", "Variable <X> already defined"},
      {"var x: Integer; procedure P; var x: Integer; begin end; begin end.", "Variable <X> already defined"},
      {"var x Integer; begin end.", "Error in variable declaration block"},
      {"x := 1", "Error in declaration block"},
      {"", "Error in declaration block"},
      {"var a: Integer; begin while a a := 1 end.", "DO expected"},
      {"var i: Integer; begin for i := 1 to 3 i := 1 end.", "DO expected"},
      {"begin repeat", "UNTIL Expected"},
      {"var i: Integer; begin for i := 1 upto 3 do i := 1 end.", "TO or DOWNTO expected"},
      {"var a: Integer; begin if a a := 1 end.", "THEN expected"},
      {"var a, b: Integer; begin if a then b := 1 end.", "ELSE expected"},
      {"var x: Integer; begin x := 1;", "END expected"},
      {"label L; begin L: end.", "Link Error"},
      {"label L; begin goto L end.", "Link Error"},
      // Limits and refusals of this compiler.
      {"var x: Integer; begin x := ) end.", "Expression expected but ) found"},
      {"var x: Integer; begin x := begin end.", "Expression expected but BEGIN found"},
      {"var x: Integer; begin x := end.", "Expression expected but END found"},
      {"type T = class constructor Create; end; begin end.", "Class member expected but CONSTRUCTOR found"},
      {"type T = class", "Class member expected but end of text found"},
      {"var P: Integer; procedure P; begin end; begin end.", "Identifier <P> is already a variable"},
      {"procedure P; forward; begin P end.", "Routine <P> is declared but has no body"},
      {"type T = class procedure M; end; begin T.M end.", "Routine <T.M> is declared but has no body"},
      {"var x: Integer; begin x := 2147483648 end.", "Invalid integer constant <2147483648>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.script), c.error) << c.script;
}

TEST_F(CompilerTest, ScriptsThatCompile) {
  // Several rows are the accepted neighbours of rows in ErrorTexts. HostA, whose array is its sole
  // parameter, also takes empty parentheses, while HostA2 has a value after the array and is
  // called with brackets. A label may be placed after or before its goto, and a routine that is
  // not called is no error, unlike an unused label.
  const char* cases[] = {
      "begin end.",
      "end.",
      "begin end",  // the token after the main block is ignored, even when missing
      "program P; uses A, B; interface implementation begin end.",
      "var a, b: Integer; begin begin if a then b := 1 else b := 2 end end.",
      "procedure Never; begin end; begin end.",
      "var x: Integer; procedure P(x: Integer); begin end; begin end.",  // a parameter may reuse a name
      "label L; begin goto L; L: end.",
      "label L; begin L: goto L end.",
      "function F: Integer; forward; function F: Integer; begin Result := 1 end; begin F end.",
      "type T = class x: Integer; procedure M(a: Integer); virtual; abstract; end; procedure T.M(a: Integer); "
      "begin x := a end; var v: T; begin v.M(1); T.M(2) end.",
      "procedure F(a: Integer); type T = class end; begin a := 1 end; begin end.",
      "procedure F; procedure G; begin F end; begin G end; begin F end.",
      "var x: Integer; begin x := Screen end.",
      "var Screen: Integer; begin end.",  // a host object's name declares nothing
      "var x: Integer; begin x := HostA([1, 2]); x := HostA2([1], 2); x := HostA() end.",
      "type T = record; begin end.",
      "var x: Integer; begin x := GetKepParam('a'); SetKepParam('a', 1); ClearKepParams end.",
  };
  for (const char* script : cases) EXPECT_EQ(Error(script), "compiled") << script;
}

// The length is stored in one byte, so 255 is the longest text that fits and 256 must be refused
// rather than cut. In the last check the parts of 200 and 60 characters would each fit, but
// together they make 260.
TEST_F(CompilerTest, StringConstantsFitTheStreamsLengthByte) {
  auto assign = [](std::size_t length) { return "var x: Integer; begin x := '" + std::string(length, 'a') + "' end."; };
  EXPECT_EQ(Error(assign(255)), "compiled");
  EXPECT_EQ(Error(assign(256)), "String constant longer than 255 bytes");
  // Joined parts count as one text.
  EXPECT_EQ(Error("var x: Integer; begin x := '" + std::string(200, 'a') + "''" + std::string(60, 'a') + "' end."),
            "String constant longer than 255 bytes");
}

TEST_F(CompilerTest, ConstantsOfKindsTheStreamCannotHoldAreRefused) {
  // A Word constant can be registered and named in a script, but the stream has no form for it, so
  // the refusal comes when the program is written. A Byte such as Nil passes, because it is
  // written as an integer.
  ResConstList().Add("W", TVariant::Word(1));
  EXPECT_EQ(Error("var x: Integer; begin x := W end."), "Unknown variable type during writing program");
}

// A script with n variables x0 .. x(n-1) and the given main block.
std::string ManyVariables(int n, const char* block) {
  // For n = 3 and the block "begin end." this gives "var x0, x1, x2: Integer; begin end.", all in
  // one declaration. Each name takes one slot, which lets the limit test count slots exactly.
  std::string script = "var ";
  for (int i = 0; i < n; ++i) script += (i ? ", x" : "x") + std::to_string(i);
  return script + ": Integer; " + block;
}

// n comma-separated copies of item.
std::string Repeated(int n, const char* item) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(item);
  return out;
}

TEST_F(CompilerTest, LimitsAreRefusedAtTheirEdge) {
  // Variables and temporaries share the 1000 slots. An empty block needs no temporary, so 1000
  // variables just fit. "x0 := 1" loads its constant into a temporary first: 999 + 1 fits, and
  // 1000 + 1 does not.
  EXPECT_EQ(Error(ManyVariables(1000, "begin end.")), "compiled");
  EXPECT_EQ(Error(ManyVariables(999, "begin x0 := 1 end.")), "compiled");
  EXPECT_EQ(Error(ManyVariables(1000, "begin x0 := 1 end.")), "Too many variables and temporaries (at most 1000)");
  EXPECT_EQ(Error(ManyVariables(1001, "begin end.")), "Too many variables and temporaries (at most 1000)");

  // With 200 elements the script uses 203 slots: x, the array, the elements and the count stored
  // as element 0. That is far below 1000, so the refusal at 201 comes from the array limit and not
  // from the slot limit.
  auto array = [](int n) { return "var x: Integer; begin x := [" + Repeated(n, "1") + "] end."; };
  EXPECT_EQ(Error(array(200)), "compiled");
  EXPECT_EQ(Error(array(201)), "Too many array elements (at most 200)");

  // The routine is declared but not called, so no argument temporaries are added to the slots, and
  // the parameter limit is what 102 names run into.
  auto named = [](int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? ", a" : "a") + std::to_string(i);
    return "procedure P(" + list + ": Integer); begin end; begin end.";
  };
  EXPECT_EQ(Error(named(101)), "compiled");
  EXPECT_EQ(Error(named(102)), "Too many parameters (at most 101)");

  auto parens = [](int n) { return "var x: Integer; begin x := " + std::string(n, '(') + "1" + std::string(n, ')') + " end."; };
  // Nested blocks inside the program's own: n levels.
  auto blocks = [](int n) {
    // Both halves grow together, so the blocks stay balanced at any depth: n = 2 gives "begin
    // begin x := 1 end end" inside the main block.
    std::string open, close;
    for (int i = 0; i < n; ++i) open += "begin ", close += " end";
    return "var x: Integer; begin " + open + "x := 1" + close + " end.";
  };
  const std::string deep = "Nesting too deep (at most 10000 levels)";
  // The first entry spells out the pair type, from which the other braces take theirs. The levels
  // are the last accepted, the first refused and one far beyond, which must still end in the error
  // text rather than exhaust the stack.
  for (auto [levels, result] : {std::pair<int, std::string>{10000, "compiled"}, {10001, deep}, {100000, deep}}) {
    // The scripts are far too long to print with a failure, so the trace names the level instead,
    // for both checks below.
    SCOPED_TRACE(levels);
    EXPECT_EQ(Error(parens(levels)), result);
    EXPECT_EQ(Error(blocks(levels)), result);
  }
}

TEST_F(CompilerTest, ClassTableOutlivesTheCompilation) {
  Compile("type TKid = class(TBase) end; begin end.");
  // A later script reaches TBase's host members through a variable of TKid.
  EXPECT_EQ(Error("var k: TKid; x: Integer; begin x := k.M end."), "compiled");
  // The table is asked in upper case, although the script wrote TKid and TBase.
  EXPECT_EQ(ObjectTypes().ParentOf("TKID"), "TBASE");
  // Naming another parent for a known class is accepted without an error, but it has no effect on
  // the table.
  Compile("type TKid = class(TOther) end; begin end.");
  EXPECT_EQ(ObjectTypes().ParentOf("TKID"), "TBASE");  // the first parent stays
}

TEST_F(CompilerTest, ScopedProvidersServeOnlyTheirOwnComponent) {
  int other = 0;
  // The compiler asks for the name in upper case, so the comparison is with "MINE" even though the
  // provider is registered as "Mine". A result of -1 means that the name is not the provider's.
  auto toId = [](std::string_view name) { return name == "MINE" ? 7 : -1; };
  // The provider is tied to the fixture's address, the same one that Compile sets as Owner. Its
  // getter and setter can stay empty, since compiling needs just the id of the name.
  DynaVars().RegisterProvider("Mine", true, this, [](std::int32_t) { return TVariant(); },
                              [](std::int32_t, const TVariant&) {}, toId);
  EXPECT_EQ(Error("var x: Integer; begin x := Mine end."), "compiled");
  TKepCompiler compiler("var x: Integer; begin x := Mine end.");
  // Owner accepts pointers to unrelated types and serves as an identity here. An int of its own is
  // enough to be a different component, and its value does not matter.
  compiler.Owner = &other;
  EXPECT_THROW(compiler.Compile(), ECompilerError);
}

TEST_F(CompilerTest, PumpRunsWhileCompiling) {
  int pumped = 0;
  TKepCompiler compiler("begin end.", [&] { ++pumped; });
  compiler.Compile();
  // The check is a lower bound: it requires the callback to run repeatedly during even the
  // shortest script, without fixing how often.
  EXPECT_GE(pumped, 3);
}

}  // namespace
}  // namespace dorvanel
