/*
 * Checks the script variant through its kind, its value and its error texts: first the operators
 * on small values, then comparison, copying, nesting and text forms, then texts around the inline
 * size and at the length limit. Most checks call the Var functions directly and compare what
 * Describe prints, which names the kind as well as the value. The text tests also run small
 * programs, hand-built or compiled from source, in both run modes, so that the machine and the
 * functions are held to the same results. Such programs run between StartScriptEngine and
 * StopScriptEngine. The limit tests raise the process-wide text memory limit for as long as they
 * last.
 */
#include "Variant.h"
#include "Startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BinProg.h"
#include "Compiler.h"
#include "Cp1251Literal.h"
#include "ScriptEngine.h"

namespace dorvanel {
namespace {

using TBinary = TVariant (*)(const TVariant&, const TVariant&);

struct TBinaryCase {
  const char* name;
  // A plain function pointer, so one table can mix the operators as long as they share this
  // two-operand signature.
  TBinary op;
  TVariant a, b;
  const char* expected;  // Describe of the result, or the error text
};

// Folds a result and an error into one string, so a table row can expect either in the same
// column. An exception other than EVariantError passes through and fails the test.
std::string Outcome(const std::function<TVariant()>& f) {
  try {
    return Describe(f());
  } catch (const EVariantError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(VariantTest, OperationsFollowTheChosenRules) {
  using V = TVariant;
  // Because the kind is part of the expected text, a right number of the wrong kind still fails:
  // Byte 255 + 1 must be Integer 256, not a wrapped Byte 0. 4000000000 * 2 is 8000000000, past the
  // largest LongWord 4294967295, hence an error. Real operands of an integer division are rounded
  // first: 7.5 becomes 8 and 8 div 2 is 4, where truncation would give 3. Shr fills with zeros: -1
  // is 32 set bits, and moving them by 28 leaves four, which is 15.
  const TBinaryCase cases[] = {
      {"int add", VarAdd, V::Integer(2), V::Integer(3), "Integer 5"},
      {"byte add widens", VarAdd, V::Byte(255), V::Byte(1), "Integer 256"},
      {"add past int32 is LongWord", VarAdd, V::Integer(2147483647), V::Integer(1), "LongWord 2147483648"},
      {"overflow", VarMul, V::LongWord(4000000000u), V::Integer(2), "error: Integer overflow"},
      {"texts join", VarAdd, V::String("ab"), V::String("cd"), "String abcd"},
      {"empty with text", VarAdd, V(), V::String("x"), "String x"},
      {"empty with number", VarAdd, V(), V::Integer(4), "Integer 4"},
      {"text number", VarAdd, V::String(" 12 "), V::Integer(1), "Integer 13"},
      {"text not number", VarAdd, V::String("abc"), V::Integer(1),
       "error: Could not convert text 'abc' to a number"},
      {"real makes double", VarAdd, V::Single(1.5f), V::Integer(1), "Double 2.5"},
      {"null propagates", VarSub, V::Null(), V::Integer(1), "Null"},
      {"boolean counts 1", VarAdd, V::Boolean(true), V::Integer(1), "Integer 2"},
      {"divide", VarDivide, V::Integer(7), V::Integer(2), "Double 3.5"},
      {"divide by zero", VarDivide, V::Integer(1), V::Integer(0), "error: Division by zero"},
      {"intdiv truncates", VarIntDiv, V::Integer(-7), V::Integer(2), "Integer -3"},
      {"mod sign of dividend", VarMod, V::Integer(-7), V::Integer(2), "Integer -1"},
      {"intdiv by zero", VarIntDiv, V::Integer(1), V::Integer(0), "error: Division by zero"},
      {"intdiv rounds reals", VarIntDiv, V::Double(7.5), V::Integer(2), "Integer 4"},
      {"shl to sign bit", VarShl, V::Integer(1), V::Integer(31), "Integer -2147483648"},
      {"shl count out of range", VarShl, V::Integer(1), V::Integer(32), "Integer 0"},
      {"shr logical", VarShr, V::Integer(-1), V::Integer(28), "Integer 15"},
      {"shr keeps LongWord", VarShr, V::LongWord(4294967295u), V::Integer(0), "LongWord 4294967295"},
      {"and booleans", VarAnd, V::Boolean(true), V::Boolean(false), "Boolean False"},
      {"or bits", VarOr, V::Integer(12), V::Integer(3), "Integer 15"},
      {"xor bits", VarXor, V::Integer(6), V::Integer(3), "Integer 5"},
      {"array refused", VarAdd, V::Array(1), V::Integer(1), "error: Invalid operation on an Array"},
  };
  for (const TBinaryCase& c : cases)
    EXPECT_EQ(Outcome([&] { return c.op(c.a, c.b); }), c.expected) << c.name;
}

TEST(VariantTest, UnaryOperationsKeepOrChangeKinds) {
  // Not works within the width of the kind: eight zero bits become 255 here, while 32 zero bits in
  // the next check become Integer -1.
  EXPECT_EQ(Describe(VarNot(TVariant::Byte(0))), "Byte 255");
  EXPECT_EQ(Describe(VarNot(TVariant::Integer(0))), "Integer -1");
  EXPECT_EQ(Describe(VarNot(TVariant::Boolean(false))), "Boolean True");
  // Negation widens a small integer kind to Integer, unlike Not, which keeps the kind.
  EXPECT_EQ(Describe(VarNeg(TVariant::ShortInt(-1))), "Integer 1");
  EXPECT_EQ(Describe(VarNeg(TVariant::Double(2.5))), "Double -2.5");
}

TEST(VariantTest, EqualityLooksAtKindsAndOrderingDoesNot) {
  // VarSame wants equal kind and equal value; VarEquals converts first, so the same pair is
  // unequal here and equal in the next check.
  EXPECT_FALSE(VarSame(TVariant::Integer(1), TVariant::Byte(1)));
  EXPECT_TRUE(VarEquals(TVariant::Integer(1), TVariant::Byte(1)));
  EXPECT_FALSE(VarSame(TVariant::ShortInt(-1), TVariant::Integer(-1)));
  EXPECT_EQ(VarCompare(TVariant::ShortInt(-1), TVariant::Integer(0)), TOrder::Less);
  EXPECT_TRUE(VarSame(TVariant::String("a"), TVariant::String("a")));
  EXPECT_EQ(VarCompare(TVariant::String("abc"), TVariant::String("abd")), TOrder::Less);
  // Shows that a text beside a number is compared as a number: as texts, "10" would sort before
  // "9" and the answer would be Less.
  EXPECT_EQ(VarCompare(TVariant::String("10"), TVariant::Integer(9)), TOrder::Greater);
  // Null has no place in the order, yet it equals itself in the next check, so code that branches
  // on VarCompare must handle Unordered as a fourth answer.
  EXPECT_EQ(VarCompare(TVariant::Null(), TVariant::Integer(0)), TOrder::Unordered);
  EXPECT_TRUE(VarEquals(TVariant::Null(), TVariant::Null()));
  // Equality never raises: a text that is no number is simply unequal.
  EXPECT_FALSE(VarEquals(TVariant::String("abc"), TVariant::Boolean(false)));
  // Empty takes the neutral value of the other side's kind, so it equals both False and the empty
  // text.
  EXPECT_TRUE(VarEquals(TVariant(), TVariant::Boolean(false)));
  EXPECT_TRUE(VarEquals(TVariant(), TVariant::String("")));
  // The same kind of pair that equality calls unequal raises here, since an order cannot be given
  // without a number.
  EXPECT_THROW(VarCompare(TVariant::String("abc"), TVariant::Integer(1)), EVariantError);
}

TEST(VariantTest, TextsAndArraysAreValues) {
  TVariant a = TVariant::String("x");
  TVariant b = a;
  b = VarAdd(b, TVariant::String("y"));
  EXPECT_EQ(a.Text(), "x");
  TVariant arr = TVariant::Array(2);
  TVariant copy = arr;
  // Writing to the copy must separate it from the original, whose element is still Empty, the
  // state a new array starts in.
  copy.SetElement(1, TVariant::Integer(5));
  EXPECT_TRUE(arr.Element(1).IsEmpty());
  EXPECT_EQ(Describe(copy.Element(1)), "Integer 5");
  // An array of 2 has the indexes 0 and 1, so index 2 is the first one refused.
  EXPECT_THROW(copy.SetElement(2, TVariant()), EVariantError);

  // Assigning a value to itself keeps it (a MOVE of a slot onto itself).
  TVariant& self = copy;
  // An assignment that let go of the old contents before taking the new ones would lose the array
  // here.
  copy = self;
  ASSERT_EQ(copy.Kind(), TVarKind::Array);
  EXPECT_EQ(Describe(copy.Element(1)), "Integer 5");
  a = static_cast<const TVariant&>(a);
  EXPECT_EQ(a.Text(), "x");
}

TEST(VariantTest, DeeplyNestedArraysCompareAndFreeWithoutRecursion) {
  // Builds from the inside out: nest(2) starts with 0, wraps it as [0] and then as [[0]]. A depth
  // of 0 gives the bare number.
  auto nest = [](int depth) {
    TVariant v = TVariant::Integer(0);
    for (int i = 0; i < depth; ++i) {
      TVariant outer = TVariant::Array(1);
      outer.SetElement(0, v);
      v = std::move(outer);
    }
    return v;
  };
  // At a million levels, a comparison or a release that called itself once per level would be
  // likely to exhaust the stack. The release is tested as well, when these two values go out of
  // scope.
  const TVariant a = nest(1000000), b = nest(1000000);
  EXPECT_TRUE(VarSame(a, b));
  // The two differ only at the very bottom, where one still has an array and the other already has
  // the number, so the comparison must go all the way down.
  EXPECT_FALSE(VarSame(a, nest(999999)));
}

TEST(VariantTest, TextForms) {
  EXPECT_EQ(TVariant::Double(3.5).ToText(), "3.5");
  EXPECT_EQ(TVariant::Double(0.1).ToText(), "0.1");
  // The float nearest 0.1 is about 0.100000001 when widened to double, so a Single must be written
  // with its own precision to give "0.1".
  EXPECT_EQ(TVariant::Single(0.1f).ToText(), "0.1");
  EXPECT_EQ(TVariant::Boolean(true).ToText(), "True");
  EXPECT_EQ(TVariant::LongWord(4294967295u).ToText(), "4294967295");
  EXPECT_EQ(TVariant::Null().ToText(), "");
  EXPECT_EQ(Describe(TVariant::Array(3)), "Array 3");
  EXPECT_EQ(TVariant::String("-12").ToInt64(), -12);
  EXPECT_EQ(TVariant::String("2.5").ToDouble(), 2.5);
  EXPECT_THROW(TVariant::String("+-1").ToInt64(), EVariantError);
  // Null has an empty text but no number, so the two conversions part ways here.
  EXPECT_THROW(TVariant::Null().ToInt64(), EVariantError);
}


// --- Texts at the boundary between those held inside the value and those on
// the heap (TVariant::kShortText bytes) ---------------------------------------

constexpr std::size_t kShort = TVariant::kShortText;

// Gives n predictable bytes that repeat after 26, so a lost or shifted byte shows up. With a later
// first letter the bytes run past 'z', as in Letters(30, 'k'), which is fine because they are only
// compared as bytes.
std::string Letters(std::size_t n, char first = 'a') {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(first + i % 26));
  return s;
}

TEST(VariantTextTest, JoinsOnEitherSideOfTheBoundary) {
  using V = TVariant;
  // The cases with zero bytes pass an explicit length, since a string built from a bare literal
  // would end at the first zero and test nothing.
  struct TCase {
    const char* name;
    V a, b;
  } cases[] = {
      {"short and short, still short", V::String(Letters(7)), V::String(Letters(7, 'h'))},
      {"short and short, one past", V::String(Letters(7)), V::String(Letters(8, 'h'))},
      {"full short and one byte", V::String(Letters(kShort)), V::String("z")},
      {"one byte and full short", V::String("z"), V::String(Letters(kShort))},
      {"full short and empty", V::String(Letters(kShort)), V::String("")},
      {"empty and long", V::String(""), V::String(Letters(kShort + 1))},
      {"long and Empty", V::String(Letters(kShort + 1)), V()},
      {"Empty and short", V(), V::String("ab")},
      {"long and short", V::String(Letters(40)), V::String("xyz")},
      {"long and long", V::String(Letters(20)), V::String(Letters(30, 'k'))},
      {"empty and empty", V::String(""), V::String("")},
      {"zero bytes inside", V::String(std::string("a\0b", 3)), V::String(std::string("\0", 1))},
      {"Windows-1251 letters", V::String("Иванов"_cp), V::String(" Иван"_cp)},
  };
  for (const TCase& c : cases) {
    // An Empty operand adds nothing to a join. The kind is checked first so that Text is asked of
    // Strings only.
    const std::string expected = std::string(c.a.Kind() == TVarKind::String ? c.a.Text() : "") +
                                 std::string(c.b.Kind() == TVarKind::String ? c.b.Text() : "");
    const V joined = VarAdd(c.a, c.b);
    ASSERT_EQ(joined.Kind(), TVarKind::String) << c.name;
    EXPECT_EQ(joined.Text(), expected) << c.name;
    // The join equals the same text made at once, and the operands stay.
    EXPECT_TRUE(VarSame(joined, V::String(expected))) << c.name;
    // Growing starts from a copy, so the in-place join meets a text that the table still holds
    // too.
    V grown = c.a;
    VarAddTo(grown, c.b);
    EXPECT_EQ(grown.Text(), expected) << c.name;
    EXPECT_TRUE(VarSame(grown, joined)) << c.name;
    // Adding Empty keeps a String a String, even an empty one. In this table the other left
    // operand is Empty, and Empty + Empty counts as a number, so Integer is expected.
    EXPECT_EQ(VarAdd(c.a, V()).Kind(), c.a.Kind() == TVarKind::String ? TVarKind::String : TVarKind::Integer)
        << c.name;
  }
}

TEST(VariantTextTest, EqualityAndOrderOfTextsWithEqualPrefixes) {
  using V = TVariant;
  // Held as std::string so that embedded zero bytes and their count survive. In the row with "я",
  // that letter is byte 0xFF in Windows-1251 and 'z' is 0x7A; compared as signed chars, 0xFF would
  // be -1 and the order would flip.
  struct TCase {
    std::string a, b;
    TOrder order;
  } cases[] = {
      {Letters(kShort), Letters(kShort + 1), TOrder::Less},
      {Letters(kShort + 1), Letters(kShort), TOrder::Greater},
      {Letters(kShort - 1), Letters(kShort), TOrder::Less},
      {Letters(kShort), Letters(kShort), TOrder::Equal},
      {Letters(kShort + 1), Letters(kShort + 1), TOrder::Equal},
      {Letters(30), Letters(29) + "z", TOrder::Less},  // differ in the last byte
      {"abc", std::string("abc\0", 4), TOrder::Less},  // a zero byte is text, not padding
      {std::string("abc\0", 4), std::string("abc\0\0", 5), TOrder::Less},
      {"", std::string(1, '\0'), TOrder::Less},
      {Letters(kShort - 1) + "я"_cp, Letters(kShort - 1) + "z", TOrder::Greater},  // bytes compare unsigned
      {"Петров"_cp, "Петров Петр Петрович"_cp, TOrder::Less},
  };
  const std::int32_t ops[] = {opEQ, opNE, opLT, opLE, opGT, opGE};
  // The checks up to the matching stop are EXPECTs, which do not return from the test, so a failed
  // one does not skip the stop.
  StartScriptEngine();
  for (const TCase& c : cases) {
    const V a = V::String(c.a), b = V::String(c.b);
    // The second operand also as a join, so texts made two ways meet.
    const V joined = VarAdd(V::String(c.b.substr(0, c.b.size() / 2)), V::String(c.b.substr(c.b.size() / 2)));
    for (const V* other : {&b, &joined}) {
      EXPECT_EQ(VarSame(a, *other), c.order == TOrder::Equal) << c.a << " / " << c.b;
      EXPECT_EQ(VarEquals(a, *other), c.order == TOrder::Equal) << c.a << " / " << c.b;
      EXPECT_EQ(VarCompare(a, *other), c.order) << c.a << " / " << c.b;
    }
    // The machine's comparisons, both ways it runs: LOADCONST, MOVE, MOVE,
    // the comparison, a store.
    for (const std::int32_t op : ops) {
      // The six answers come from the one expected order. "Not Greater" can stand for <= and "not
      // Less" for >= because the table has no Unordered pair.
      const bool holds = op == opEQ   ? c.order == TOrder::Equal
                         : op == opNE ? c.order != TOrder::Equal
                         : op == opLT ? c.order == TOrder::Less
                         : op == opLE ? c.order != TOrder::Greater
                         : op == opGT ? c.order == TOrder::Greater
                                      : c.order != TOrder::Less;
      TProgramImage image;
      image.Constants = {a, b};
      // The first operand is the destination: the constants go to V0 and V1, copies go to V2 and
      // V3, the comparison leaves its Boolean in V2 over its left operand, and the last move puts
      // it in V4, where the check reads it.
      image.Code = {{opLOADCONST, 0, 0}, {opLOADCONST, 1, 1}, {opMOVE, 2, 0},
                    {opMOVE, 3, 1},      {op, 2, 3},          {opMOVE, 4, 2}};
      for (const TRunMode mode : {TRunMode::Translated, TRunMode::Plain}) {
        TBinProg prog(WriteProgram(image), mode);
        prog.Run();
        EXPECT_EQ(Describe(prog.Var(4)), holds ? "Boolean True" : "Boolean False")
            << OpcodeInfo(op).Mnemonic << " " << c.a << " / " << c.b;
      }
    }
  }
  StopScriptEngine();
}

// Three holders start with the same text: the variable, its copy and an array element. Only the
// one that is joined onto may change, whether the text begins or ends up inside the value or on
// the heap.
TEST(VariantTextTest, ASharedTextChangedAfterACopyLeavesTheCopy) {
  using V = TVariant;
  struct TCase {
    const char* name;
    std::string text, tail;
  } cases[] = {
      {"short grows short", "ab", "cd"},
      {"short grows long", Letters(kShort), "x"},
      {"long grows", Letters(kShort + 1), "x"},
      {"long grows by a long text", Letters(40), Letters(50)},
  };
  for (const TCase& c : cases) {
    V text = V::String(c.text);
    const V copy = text;
    V array = V::Array(1);
    array.SetElement(0, text);
    VarAddTo(text, V::String(c.tail));
    EXPECT_EQ(text.Text(), c.text + c.tail) << c.name;
    EXPECT_EQ(copy.Text(), c.text) << c.name;
    EXPECT_EQ(array.Element(0).Text(), c.text) << c.name;
    // Joined onto itself, shared and then alone (growing in place).
    V self = text;
    // Source and target are one object here, so the join must not lose or lengthen its source
    // while it grows the target.
    VarAddTo(self, self);
    EXPECT_EQ(self.Text(), c.text + c.tail + c.text + c.tail) << c.name;
    EXPECT_EQ(text.Text(), c.text + c.tail) << c.name;
    text = V();
    VarAddTo(self, V::String("!"));
    VarAddTo(self, self);
    // For the first case: "ab" + "cd" is "abcd", doubled "abcdabcd", with the mark "abcdabcd!",
    // and the last join doubles those 9 bytes to 18.
    const std::string twice = c.text + c.tail + c.text + c.tail + "!";
    EXPECT_EQ(self.Text(), twice + twice) << c.name;
  }
}

// Scripts that build texts with "s := s + t", the row the machine joins in
// place, while other variables and arrays hold earlier values of s.
TEST(VariantTextTest, ScriptsJoiningOntoAVariableKeepEveryOtherHolder) {
  // In the first script t takes s before each join, so after three rounds s ends in "xxx" and t in
  // "xx"; a join that wrote into the shared text would show up in t. The counter reads 4 because
  // the loop leaves it one past its upper bound.
  struct TCase {
    const char* script;
    std::vector<std::string> slots;  // Describe of V0, V1, ...
  } cases[] = {
      {"var s, t: String; i: Integer; begin s := 'abcdefghijklm'; for i := 1 to 3 do begin t := s; "
       "s := s + 'x' end; end.",
       {"String abcdefghijklmxxx", "String abcdefghijklmxx", "Integer 4"}},
      {"var s: String; a: Variant; i: Integer; begin s := 'abcdefghijklmnopq'; a := [s]; s := s + s; "
       "for i := 1 to 2 do s := s + 'yz'; end.",
       {"String abcdefghijklmnopqabcdefghijklmnopqyzyz", "Array 2", "Integer 3"}},
      {"var s, t: String; begin s := ''; t := 'long enough to live on the heap'; s := s + t; s := s + ''; "
       "t := t + '!'; end.",
       {"String long enough to live on the heap", "String long enough to live on the heap!"}},
  };
  StartScriptEngine();
  for (const TCase& c : cases) {
    // Compiled once per script, so both modes run the same bytes and a difference between them
    // comes from the running.
    const std::string stream = TKepCompiler(c.script).Compile();
    for (const TRunMode mode : {TRunMode::Translated, TRunMode::Plain}) {
      TBinProg prog(stream, mode);
      prog.Run();
      for (std::size_t i = 0; i < c.slots.size(); ++i)
        EXPECT_EQ(Describe(prog.Var(static_cast<int>(i))), c.slots[i]) << c.script << " V" << i;
    }
  }
  StopScriptEngine();
}

// The texts at the length limit, in a memory of all texts that holds several
// of them, so that only the length limit is met.
class TWideTextMemory {
 public:
  TWideTextMemory() { SetTextMemoryLimit(std::size_t{2} << 30); }
  // Sets the default, not the value found at construction, so nesting two of these would end the
  // wider limit early. As a destructor it also runs when a test leaves by an exception.
  ~TWideTextMemory() { SetTextMemoryLimit(kDefaultScriptMemory); }
};

TEST(VariantTextTest, JoinsPastTheLimitFailAndLeaveTheOperands) {
  // Declared first and so destroyed last: the big texts below are released before the limit goes
  // back down.
  TWideTextMemory memory;
  using V = TVariant;
  // The limit itself is allowed and one byte more is not, from either side. The halves check the
  // sum rather than one operand: 134217728 twice is exactly 268435456 and fits, one byte more
  // fails.
  struct TCase {
    std::size_t left, right;
    bool fits;
  } cases[] = {
      {kMaxTextLength, 0, true},
      {0, kMaxTextLength, true},
      {kMaxTextLength, 1, false},
      {1, kMaxTextLength, false},
      {kMaxTextLength / 2, kMaxTextLength / 2, true},
      {kMaxTextLength / 2, kMaxTextLength / 2 + 1, false},
  };
  // Reports the length instead of the text, so that a failed check does not print hundreds of
  // megabytes.
  auto outcome = [](const std::function<V()>& join) -> std::string {
    try {
      return "String of " + std::to_string(join().Text().size());
    } catch (const EVariantError& e) {
      return e.what();
    }
  };
  // The texts are copied from one block whose bytes nobody reads, so its
  // pages are never written and cost no memory.
  const std::unique_ptr<char[]> bytes(new char[kMaxTextLength + 1]);
  for (const TCase& c : cases) {
    // A text of each length once: equal lengths share one text.
    const V left = V::String({bytes.get(), c.left});
    const V right = c.right == c.left ? left : V::String({bytes.get(), c.right});
    const std::string label = std::to_string(c.left) + " + " + std::to_string(c.right);
    const std::string expected =
        c.fits ? "String of " + std::to_string(c.left + c.right) : "String too long (more than 256 MB)";
    EXPECT_EQ(outcome([&] { return VarAdd(left, right); }), expected) << label;
    // The target shares its text with left, so the checks below also show that neither a
    // successful nor a refused join touches the other holder.
    V target = left;
    EXPECT_EQ(outcome([&] {
                VarAddTo(target, right);
                return target;
              }),
              expected)
        << label;
    // A refused join must leave the target at its old length, not partly grown.
    EXPECT_EQ(target.Text().size(), c.fits ? c.left + c.right : c.left) << label;
    EXPECT_EQ(left.Text().size(), c.left) << label;
  }
}

// The machine's in-place join refuses to pass the limit like the rule: the
// run ends with the error and s keeps its text.
TEST(VariantTextTest, AScriptJoiningPastTheLimitStopsWithTheError) {
  TWideTextMemory memory;
  StartScriptEngine();
  // One byte doubled 28 times is 2^28 = 268435456 bytes, exactly the limit, so the loop passes and
  // the single 'y' after it is the join that fails.
  const std::string stream = TKepCompiler(
      "var s: String; i: Integer; begin s := 'x'; for i := 1 to 28 do s := s + s; s := s + 'y'; end.").Compile();
  for (const TRunMode mode : {TRunMode::Translated, TRunMode::Plain}) {
    TBinProg prog(stream, mode);
    // Caught inside the program's scope, so that its variables can still be read after the run has
    // ended with the error.
    try {
      prog.Run();
      // Records the failure without returning, so the length check, the other mode and the
      // engine's stop still take place.
      ADD_FAILURE() << "a text past the limit was made";
    } catch (const EVariantError& e) {
      EXPECT_STREQ(e.what(), "String too long (more than 256 MB)");
    }
    EXPECT_EQ(prog.Var(0).Text().size(), kMaxTextLength);
  }
  StopScriptEngine();
}

}  // namespace
}  // namespace dorvanel
