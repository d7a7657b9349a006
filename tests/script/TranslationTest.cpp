// The translated machine against the plain one: every generated program is
// run both ways and must leave every slot, the argument area, the depth and
// the current object the same, and end with the same error at the same point.
// Also the stop poll and the text length limit.

#include "BinProg.h"
#include "Disassembler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "Compiler.h"
#include "RunControl.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"

namespace dorvanel {
namespace {

using V = TVariant;

// A value as the comparison sees it: kind, exact payload (a real's bits),
// arrays element by element.
std::string Exact(const V& v) {
  switch (v.Kind()) {
    case TVarKind::Single: case TVarKind::Double:
      return std::string(KindName(v.Kind())) + " #" + std::to_string(std::bit_cast<std::uint64_t>(v.RealValue()));
    case TVarKind::Array: {
      std::string s = "Array[";
      for (std::size_t i = 0; i < v.ArraySize(); ++i) s += Exact(v.Element(i)) + ",";
      return s + "]";
    }
    default: return Describe(v);
  }
}

// Every slot that is not Empty.
std::string Slots(const TBinProg& prog) {
  std::string out;
  for (int i = 0; i < kVarCount; ++i)
    if (!prog.Var(i).IsEmpty()) out += "V" + std::to_string(i) + " " + Exact(prog.Var(i)) + "\n";
  return out;
}

// The test's host routine: it records every slot of the running program (at
// its first 16 calls of a run, so endless loops stay quick), refuses the text "abc", and gives its second argument back through the
// first (a by-reference parameter) and the number of calls as its result.
constexpr const char* kObserverName = "TESTOBSERVE";
const TBinProg* gObserved = nullptr;
std::string gObservations;
int gObserverCalls = 0;

void RegisterObserver() {
  FunList().RegisterFunction(
      kObserverName,
      [](std::int32_t, TArgs& a, TVariant& result) {
        if (gObserverCalls < 16) gObservations += "host call\n" + Slots(*gObserved);
        if (a[1].Kind() == TVarKind::String && a[1].Text() == "abc") throw EScriptError("observer refused");
        a[0] = a[1];
        result = V::Integer(++gObserverCalls);
      },
      std::string{char(pkVar), char(pkValue)}, 1);
}

// What a run left: its error (empty when it ended), what the host routine
// saw, and every piece of state.
std::string Outcome(TBinProg& prog) {
  std::string out;
  gObserved = &prog;
  gObservations.clear();
  gObserverCalls = 0;
  try {
    prog.Run();
  } catch (const std::exception& e) {
    out = std::string("error ") + typeid(e).name() + ": " + e.what() + "\n";
  }
  out += gObservations + Slots(prog);
  for (std::size_t i = 0; i < prog.Args().size(); ++i)
    if (!prog.Args()[i].IsEmpty()) out += "A" + std::to_string(i) + " " + Exact(prog.Args()[i]) + "\n";
  return out + "depth " + std::to_string(prog.Depth()) + " object " + std::to_string(prog.CurrentObject());
}

// Values of every kind the operations treat apart, edges included.
std::vector<V> Samples() {
  return {V::Integer(0), V::Integer(1), V::Integer(-1), V::Integer(7), V::Integer(-13),
          V::Integer(std::numeric_limits<std::int32_t>::max()), V::Integer(std::numeric_limits<std::int32_t>::min()),
          V::Integer(31), V::Integer(40), V::Double(0.5), V::Double(-2.25), V::Double(0.0), V::Double(-0.0),
          V::Double(1e308), V::Double(std::numeric_limits<double>::quiet_NaN()),
          V::Double(std::numeric_limits<double>::infinity()), V::Double(3.0), V::Boolean(true), V::Boolean(false),
          V::String(""), V::String("12"), V::String("abc"), V::String(" 2.5 "), V::String("a text held on the heap"),
          V::Byte(255), V::ShortInt(-3),
          V::LongWord(4000000000u), V::Single(1.5f), V::Null(), V(), V::Array(2)};
}

// Random programs over ten slots, built mostly of the rows the compiler
// writes (loads, an operation, a store or a test and branch) with single
// instructions of every kind between them, and labels anywhere.
class TProgramMaker {
 public:
  explicit TProgramMaker(std::uint32_t seed) : rng_(seed) {}

  TProgramImage Make() {
    TProgramImage image;
    for (const V& v : Samples())
      if (v.Kind() == TVarKind::Integer || v.Kind() == TVarKind::Double || v.Kind() == TVarKind::Boolean ||
          v.Kind() == TVarKind::String)
        image.Constants.push_back(v);
    constants_ = static_cast<int>(image.Constants.size());
    for (int c = 0; c < constants_; ++c) {
      const V& v = image.Constants[static_cast<std::size_t>(c)];
      if (v.Kind() != TVarKind::Integer) continue;
      if (v.IntValue() == std::numeric_limits<std::int32_t>::max()) maxConstant_ = c;
      if (v.IntValue() == std::numeric_limits<std::int32_t>::min()) minConstant_ = c;
    }
    fixed_.clear();
    const int rows = Pick(4, 14);
    for (int r = 0; r < rows; ++r) {
      const int what = Pick(0, 7);
      if (what == 0) Single(image);
      else if (what == 1) Loop(image);
      else if (what == 2) Observe(image);
      else Row(image);
    }
    const int loopLabels = static_cast<int>(image.Labels.size());
    const int labels = loopLabels + Pick(1, 4);
    while (static_cast<int>(image.Labels.size()) < labels)
      image.Labels.push_back(Pick(0, static_cast<int>(image.Code.size())));
    for (std::size_t pc = 0; pc < image.Code.size(); ++pc) {
      TInstruction& in = image.Code[pc];
      if (fixed_.count(pc)) continue;
      if (in.Op == opJUMP) in.A = Pick(0, labels - 1);
      if (in.Op == opJUMPFALSE) in.B = Pick(0, labels - 1);
    }
    return image;
  }

  // Ten slots of values of every kind.
  void Fill(TBinProg& prog) {
    const std::vector<V> samples = Samples();
    for (int i = 0; i < 10; ++i) prog.Var(i) = samples[static_cast<std::size_t>(Pick(0, static_cast<int>(samples.size()) - 1))];
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::int32_t Slot() { return Pick(0, 9); }
  std::int32_t Core() {
    static const std::int32_t cores[] = {opADD, opSUB, opMUL, opINTDIV, opMOD, opDIVIDE, opSHL, opSHR, opNOT, opOR, opXOR,
                                         opAND, opGE, opEQ, opLE, opNE, opGT, opLT, opNEG, opINC, opDEC};
    return cores[Pick(0, std::size(cores) - 1)];
  }
  TInstruction Copy(std::int32_t to) {
    if (Pick(0, 1)) return {opMOVE, to, Pick(0, 1) ? Temp() : Slot()};
    return {opLOADCONST, to, Pick(0, constants_ - 1)};
  }

  void Single(TProgramImage& image) {
    switch (Pick(0, 5)) {
      case 0: image.Code.push_back({Core(), Slot(), Slot()}); break;
      case 1: image.Code.push_back(Copy(Slot())); break;
      case 2: image.Code.push_back({opJUMP, 0, 0}); break;
      case 3: image.Code.push_back({opJUMPFALSE, Slot(), 0}); break;
      case 4: image.Code.push_back({opNEWARRAY, Slot(), Pick(0, 2)}); break;
      default: image.Code.push_back({opSETOBJECTVAR, Slot(), 0}); break;
    }
  }

  // Loads of the operands (sometimes into other slots, or one slot twice),
  // the operation, and a tail. The slots come mostly from a few, so that
  // rows write temporaries that later rows read or write again.
  void Row(TProgramImage& image, bool jumps = true) {
    const std::int32_t a = Temp(), b = Temp();
    const int loads = Pick(0, 3);
    for (int k = 0; k < loads; ++k) image.Code.push_back(Copy(Pick(0, 2) == 0 ? Temp() : (k % 2 ? b : a)));
    if (Pick(0, 5)) image.Code.push_back({Core(), a, b});
    const int tail = jumps ? Pick(0, 4) : (Pick(0, 1) ? 0 : 4);  // without jumps: a store or nothing
    switch (tail) {
      case 0: image.Code.push_back({opMOVE, Slot(), a}); break;
      case 1: image.Code.push_back({opJUMPFALSE, a, 0}); break;
      case 2: image.Code.push_back({opJUMP, 0, 0}); break;
      case 3:
        image.Code.push_back({opMOVE, Slot(), a});
        image.Code.push_back({opJUMP, 0, 0});
        break;
      default: break;
    }
  }
  std::int32_t Temp() { return Pick(0, 2) ? Pick(6, 9) : Slot(); }

  // A For loop as the compiler writes it: the test (the limit and the
  // counter copied into temporaries, an ordering, JUMPFALSE to the exit),
  // rows of a body, the step and the jump back. The counter may hold any
  // kind, the limit may be past what the counter reaches (a poll or an
  // overflow ends it), and the body's rows use the test's temporaries.
  void Loop(TProgramImage& image) {
    static const std::int32_t tests[] = {opLE, opLT, opGE, opGT};
    const std::int32_t counter = Pick(0, 5), limit = Temp(), probe = Temp();
    if (limit == probe || limit == counter || probe == counter) return Row(image);
    // Often an Integer counter, as a For loop has.
    if (Pick(0, 1)) image.Code.push_back({opLOADCONST, counter, Pick(0, 4)});
    const auto head = static_cast<std::int32_t>(image.Code.size());
    const auto headLabel = static_cast<std::int32_t>(image.Labels.size());
    image.Labels.push_back(head);
    image.Labels.push_back(0);  // the exit, below
    // Often the Integer limits, so that the loop runs until the poll.
    const std::int32_t far = Pick(0, 1) ? maxConstant_ : minConstant_;
    image.Code.push_back(Pick(0, 3) ? TInstruction{opLOADCONST, limit, Pick(0, 1) ? far : Pick(0, constants_ - 1)}
                                    : TInstruction{opMOVE, limit, Slot()});
    image.Code.push_back({opMOVE, probe, counter});
    image.Code.push_back({tests[Pick(0, 3)], probe, limit});
    fixed_.insert(image.Code.size());
    image.Code.push_back({opJUMPFALSE, probe, headLabel + 1});
    // A body that often neither jumps nor observes, so that the loop runs on.
    const bool plain = Pick(0, 1);
    // Sometimes an inner loop, whose exit leads straight to this step.
    const bool inner = depth_ == 0 && Pick(0, 2) == 0;
    for (int r = Pick(1, 3); r > 0; --r) {
      if (!plain && Pick(0, 4) == 0) Observe(image);
      else Row(image, !plain);
    }
    if (inner) {
      ++depth_;
      Loop(image);
      --depth_;
    }
    image.Code.push_back({Pick(0, 1) ? opINC : opDEC, counter, 0});
    fixed_.insert(image.Code.size());
    image.Code.push_back({opJUMP, headLabel, 0});
    image.Labels[static_cast<std::size_t>(headLabel) + 1] = static_cast<std::int32_t>(image.Code.size());
  }

  // Something that looks at the slots from outside: the test's host routine
  // (which records them all and may raise) or a dynamic variable's store.
  void Observe(TProgramImage& image) {
    if (Pick(0, 2) == 0) {
      image.Code.push_back({opSETDYN, 0, 0});
      image.Code.push_back({kDynOperandWordCode, Slot(), 0});
      return;
    }
    image.Code.push_back({opCALLHOST, Slot(), FunList().IndexOf(kObserverName)});
    image.Code.push_back({Temp(), Slot(), 0});
  }

  std::mt19937 rng_;
  int constants_ = 0;
  int maxConstant_ = 0, minConstant_ = 0;  // the Integer limits among the constants
  int depth_ = 0;                          // of the loop being made
  std::set<std::size_t> fixed_;  // the jumps of loops, whose labels stay
};

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScriptEngine();
    RegisterObserver();
    // A program that loops stops at its first poll, in both runs at the same
    // instruction.
    SetRunPoll([] { return true; });
  }
  void TearDown() override {
    SetRunPoll({});
    StopScriptEngine();
  }
};

TEST_F(TranslationTest, GeneratedProgramsRunTheSameTranslatedAndPlain) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    TProgramMaker maker(seed);
    const std::string stream = WriteProgram(maker.Make());
    TBinProg translated(stream), plain(stream, TRunMode::Plain);
    TProgramMaker(seed).Fill(translated);
    TProgramMaker(seed).Fill(plain);
    // Twice: the second run starts from what the first one left.
    for (int run = 0; run < 2; ++run) {
      const std::string expected = Outcome(plain);
      ASSERT_EQ(Outcome(translated), expected) << "seed " << seed << ", run " << run << "\n" << Disassemble(ReadProgram(stream));
    }
  }
}

TEST_F(TranslationTest, CompiledProgramsRunTheSameTranslatedAndPlain) {
  const char* scripts[] = {
      "var i, s: Integer; begin s := 0; for i := 1 to 300 do s := s xor i; Result := s end.",
      "var i, s: Integer; begin s := 1; for i := 10 downto 1 do s := s * 3 - i mod 4 + (s shr 2) and 255; end.",
      "var x, y: Double; i: Integer; begin x := 0.5; for i := 1 to 50 do begin x := x * 1.5 - i / 3; "
      "y := -x end; end.",
      "var a, b: Boolean; i, n: Integer; begin a := True; for i := 1 to 40 do begin b := (i > 3) and not a "
      "or (i = 7); if b then n := n + 1; a := a xor b end; end.",
      "var i, n: Integer; begin i := 0; while i < 100 do begin if i mod 3 = 0 then n := n + 1 else if "
      "i mod 3 = 1 then n := n - 1; i := i + 1 end; end.",
      "var s: String; i: Integer; begin s := ''; for i := 1 to 20 do s := s + 'ab'; if s <> '' then i := 0; end.",
      "var i, k: Integer; begin k := 2147483600; for i := 1 to 100 do k := k + 1; end.",
      "var i: Integer; x: Double; begin x := 1; repeat x := x * 10; i := i + 1 until x > 1000000.0; end.",
      "var i: Integer; s: String; begin s := 'abc'; i := s + 1; end.",
      "var s, t: String; i: Integer; begin s := 'abcdefghijklm'; for i := 1 to 30 do begin t := s; s := s + s; "
      "if i mod 3 = 0 then s := 'n' + t; if s < t then i := i + 1; end; end.",
      // Operands that change kind from pass to pass (Integer, Boolean, Double)
      // under the same instructions.
      "var i, a, b, r, s, t, u: Integer; begin for i := 1 to 12 do begin if i mod 3 = 0 then a := 2.5 else "
      "if i mod 3 = 1 then a := i > 6 else a := i; b := a; r := (a + b) * 2; s := a and b; t := a = b; "
      "u := not a end; Result := r end.",
  };
  for (const char* script : scripts) {
    const std::string stream = TKepCompiler(script).Compile();
    TBinProg translated(stream), plain(stream, TRunMode::Plain);
    EXPECT_EQ(Outcome(translated), Outcome(plain)) << script;
  }
}

// A loop that never ends: the run asks the poll after every kRunPollInterval
// backward jumps (or calls) and stops when it answers true, both ways.
TEST_F(TranslationTest, AnEndlessLoopStopsWhenThePollSaysSo) {
  const char* scripts[] = {
      "var i: Integer; begin while True do i := i + 1; end.",
      "var i: Integer; procedure P; begin i := i + 1 end; begin repeat P until False; end.",
  };
  for (const char* script : scripts) {
    for (TRunMode mode : {TRunMode::Translated, TRunMode::Plain}) {
      int polls = 0;
      SetRunPoll([&] { return ++polls == 3; });
      TBinProg prog(TKepCompiler(script).Compile(), mode);
      try {
        prog.Run();
        ADD_FAILURE() << "the run ended by itself: " << script;
      } catch (const EScriptError& e) {
        EXPECT_STREQ(e.what(), kRunStoppedText);
      }
      EXPECT_EQ(polls, 3) << script;
      // About 3 * kRunPollInterval passes of the loop were made.
      EXPECT_GE(prog.Var(0).IntValue(), kRunPollInterval) << script;
    }
  }
}

TEST(TextLimitTest, AConcatenationPastTheLimitIsAnErrorNotACrash) {
  const V half = V::String(std::string(kMaxTextLength / 2 + 1, 'x'));
  try {
    VarAdd(half, half);
    ADD_FAILURE() << "a text past the limit was made";
  } catch (const EVariantError& e) {
    EXPECT_STREQ(e.what(), "String too long (more than 256 MB)");
  }
  EXPECT_EQ(VarAdd(half, V::String("")).Text().size(), kMaxTextLength / 2 + 1);
  EXPECT_NO_THROW(CheckTextLength(half));
}

}  // namespace
}  // namespace dorvanel
