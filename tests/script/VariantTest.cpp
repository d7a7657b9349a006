#include "Variant.h"

#include <gtest/gtest.h>

#include <functional>

namespace dorvanel {
namespace {

using TBinary = TVariant (*)(const TVariant&, const TVariant&);

struct TBinaryCase {
  const char* name;
  TBinary op;
  TVariant a, b;
  const char* expected;  // Describe of the result, or the error text
};

std::string Outcome(const std::function<TVariant()>& f) {
  try {
    return Describe(f());
  } catch (const EVariantError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(VariantTest, OperationsFollowTheChosenRules) {
  using V = TVariant;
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
  EXPECT_EQ(Describe(VarNot(TVariant::Byte(0))), "Byte 255");
  EXPECT_EQ(Describe(VarNot(TVariant::Integer(0))), "Integer -1");
  EXPECT_EQ(Describe(VarNot(TVariant::Boolean(false))), "Boolean True");
  EXPECT_EQ(Describe(VarNeg(TVariant::ShortInt(-1))), "Integer 1");
  EXPECT_EQ(Describe(VarNeg(TVariant::Double(2.5))), "Double -2.5");
}

TEST(VariantTest, EqualityLooksAtKindsAndOrderingDoesNot) {
  EXPECT_FALSE(VarSame(TVariant::Integer(1), TVariant::Byte(1)));
  EXPECT_TRUE(VarEquals(TVariant::Integer(1), TVariant::Byte(1)));
  EXPECT_FALSE(VarSame(TVariant::ShortInt(-1), TVariant::Integer(-1)));
  EXPECT_EQ(VarCompare(TVariant::ShortInt(-1), TVariant::Integer(0)), TOrder::Less);
  EXPECT_TRUE(VarSame(TVariant::String("a"), TVariant::String("a")));
  EXPECT_EQ(VarCompare(TVariant::String("abc"), TVariant::String("abd")), TOrder::Less);
  EXPECT_EQ(VarCompare(TVariant::String("10"), TVariant::Integer(9)), TOrder::Greater);
  EXPECT_EQ(VarCompare(TVariant::Null(), TVariant::Integer(0)), TOrder::Unordered);
  EXPECT_TRUE(VarEquals(TVariant::Null(), TVariant::Null()));
  // Equality never raises: a text that is no number is simply unequal.
  EXPECT_FALSE(VarEquals(TVariant::String("abc"), TVariant::Boolean(false)));
  EXPECT_TRUE(VarEquals(TVariant(), TVariant::Boolean(false)));
  EXPECT_TRUE(VarEquals(TVariant(), TVariant::String("")));
  EXPECT_THROW(VarCompare(TVariant::String("abc"), TVariant::Integer(1)), EVariantError);
}

TEST(VariantTest, TextsAndArraysAreValues) {
  TVariant a = TVariant::String("x");
  TVariant b = a;
  b = VarAdd(b, TVariant::String("y"));
  EXPECT_EQ(a.Text(), "x");
  TVariant arr = TVariant::Array(2);
  TVariant copy = arr;
  copy.SetElement(1, TVariant::Integer(5));
  EXPECT_TRUE(arr.Element(1).IsEmpty());
  EXPECT_EQ(Describe(copy.Element(1)), "Integer 5");
  EXPECT_THROW(copy.SetElement(2, TVariant()), EVariantError);

  // Assigning a value to itself keeps it (a MOVE of a slot onto itself).
  TVariant& self = copy;
  copy = self;
  ASSERT_EQ(copy.Kind(), TVarKind::Array);
  EXPECT_EQ(Describe(copy.Element(1)), "Integer 5");
  a = static_cast<const TVariant&>(a);
  EXPECT_EQ(a.Text(), "x");
}

TEST(VariantTest, DeeplyNestedArraysCompareAndFreeWithoutRecursion) {
  auto nest = [](int depth) {
    TVariant v = TVariant::Integer(0);
    for (int i = 0; i < depth; ++i) {
      TVariant outer = TVariant::Array(1);
      outer.SetElement(0, v);
      v = std::move(outer);
    }
    return v;
  };
  const TVariant a = nest(1000000), b = nest(1000000);
  EXPECT_TRUE(VarSame(a, b));
  EXPECT_FALSE(VarSame(a, nest(999999)));
}

TEST(VariantTest, TextForms) {
  EXPECT_EQ(TVariant::Double(3.5).ToText(), "3.5");
  EXPECT_EQ(TVariant::Double(0.1).ToText(), "0.1");
  EXPECT_EQ(TVariant::Single(0.1f).ToText(), "0.1");
  EXPECT_EQ(TVariant::Boolean(true).ToText(), "True");
  EXPECT_EQ(TVariant::LongWord(4294967295u).ToText(), "4294967295");
  EXPECT_EQ(TVariant::Null().ToText(), "");
  EXPECT_EQ(Describe(TVariant::Array(3)), "Array 3");
  EXPECT_EQ(TVariant::String("-12").ToInt64(), -12);
  EXPECT_EQ(TVariant::String("2.5").ToDouble(), 2.5);
  EXPECT_THROW(TVariant::String("+-1").ToInt64(), EVariantError);
  EXPECT_THROW(TVariant::Null().ToInt64(), EVariantError);
}

}  // namespace
}  // namespace dorvanel
