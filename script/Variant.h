#pragma once
// The script value: a small tagged union held by every slot, constant,
// argument and result of a script. The kind is part of the value: an Integer 1
// and a Byte 1 are different values (EQ tells them apart, the ordering
// comparisons do not).
//
// Representation: sixteen bytes, the first the kind and the second a tag.
// Every integer kind keeps its value in a 64-bit integer, both real kinds in a
// double (a Single holds a value rounded to float), a Boolean 0 or 1. A text of
// at most kShortText bytes lives inside the value itself (the tag is its
// length, the unused bytes are zero), so short texts are copied, joined and
// compared without the heap. Longer texts and arrays live on the heap behind a
// reference count (the tag is kOnHeap) and are copied when a shared one is
// changed, so they behave as values although a MOVE copies only 16 bytes.
// Invariants: a text is held inside exactly when it fits, so two texts held
// apart differ in length; the bytes between the tag and the payload of every
// other value are zero, so an Empty is sixteen zero bytes.
//
// Rules of the operations (the conventional variant rules as this engine
// applies them):
//
// Operands. Empty counts as the Integer 0 next to a number or a Boolean, as
// the empty text next to a String, and as the Integer 0 next to Empty. A
// Boolean counts as the Integer 1 (True) or 0 (False) in arithmetic and in
// comparisons with numbers. A String next to a number (or a Boolean) is
// converted to a number: after trimming blanks, an optional sign and decimal
// digits give an integer, digits with a "." and an optional exponent a Double;
// anything else fails with "Could not convert text '<text>' to a number".
// An Array in arithmetic, logic or an ordering comparison fails with
// "Invalid operation on an Array".
//
// Null. Arithmetic and logic with a Null operand give Null (Null propagates).
// Null equals Null and nothing else; an ordering comparison with a Null gives
// False. Null converted to a number fails with "Null cannot be converted to
// a number"; as a text it is empty.
//
// Arithmetic (ADD, SUB, MUL, NEG, INC, DEC). Two Strings under ADD are
// joined (at most kMaxTextLength bytes). Two integer operands are computed exactly; the result is an Integer
// when it fits 32 signed bits, else a LongWord when it fits 32 unsigned bits,
// else the operation fails with "Integer overflow". So a Byte 255 plus a Byte
// 1 is the Integer 256, and INC keeps an Integer an Integer. A real operand
// makes the result a Double; a Double result that overflows to infinity from
// finite operands fails with "Floating point overflow".
//
// Division. DIVIDE always gives a Double; a zero divisor fails with
// "Division by zero". INTDIV and MOD truncate toward zero (the remainder has
// the dividend's sign); real operands are first rounded to the nearest
// integer (halves away from zero); a zero divisor fails with
// "Division by zero"; the result kind follows the integer rule above.
//
// Logic (AND, OR, XOR, NOT). On two Booleans logical, giving a Boolean.
// Otherwise both operands as integers, bitwise, the result kind by the integer
// rule; NOT of an integer kind complements the bits within that kind's width
// and keeps the kind (NOT Byte 0 is Byte 255, NOT Integer 0 is Integer -1).
//
// Shifts (SHL, SHR). The left operand as its 32-bit pattern, the count as an
// integer; a count outside 0 to 31 gives 0. SHR shifts in zero bits. The
// result is a LongWord when the left operand was a LongWord, else the pattern
// read as an Integer (1 shl 31 is the Integer -2147483648).
//
// Comparison. EQ: same kind and equal value. NE: its negation. Value equality
// (JUMPFALSE, and EQ once the kinds agree): numbers numerically, texts
// byte-wise, Arrays element by element under EQ; a String and a number are
// equal when the text converts to that number (a text that is no number is
// simply unequal here, no error); a String and a Boolean compare as a number
// and 1/0. Ordering (GE, LE, GT, LT): numbers numerically, two Strings
// byte-wise (Windows-1251 order), a String and a number as numbers (a text
// that is no number fails as under Operands).
//
// Conversions for host routines. As a text: integers in decimal, reals in the
// shortest form that reads back to the same value ("3.5", "1e+20"), Booleans
// "True"/"False", Empty and Null empty; an Array fails with "Invalid operation
// on an Array". As an integer: reals rounded as for INTDIV; a text as under
// Operands.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

enum class TVarKind : std::uint8_t {
  Empty, Null, ShortInt, Byte, SmallInt, Word, Integer, LongWord,
  Single, Double, Boolean, String, Array,
};

// "Integer", "Byte", ...: the kind's name as scripts and the tool print it.
const char* KindName(TVarKind kind);

// A variant operation that cannot be done; its text is the user's message.
struct EVariantError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TVariant {
 public:
  // The longest text held inside the value.
  static constexpr std::size_t kShortText = 14;

  TVariant() noexcept { SetWords(0, 0); }
  TVariant(const TVariant& other) noexcept {
    SetWords(other.Head(), other.Payload());
    if (IsHeap()) Retain();
  }
  TVariant(TVariant&& other) noexcept {
    SetWords(other.Head(), other.Payload());
    other.SetWords(0, 0);
  }
  // Always inline: the machine's copies are this, in a loop too large for
  // the compiler to inline everything it would.
  [[gnu::always_inline]] TVariant& operator=(const TVariant& other) noexcept {
    // Values without a heap part, as the machine's copies mostly are, are
    // copied inline; the rest out of line, so the common path keeps its
    // registers.
    if (!((Head() | other.Head()) & kHeapBit)) [[likely]] {
      SetWords(other.Head(), other.Payload());
      return *this;
    }
    return AssignShared(other);
  }
  TVariant& operator=(TVariant&& other) noexcept {
    if (this != &other) {
      if (IsHeap()) Release();
      SetWords(other.Head(), other.Payload());
      other.SetWords(0, 0);
    }
    return *this;
  }
  ~TVariant() { if (IsHeap()) Release(); }

  static TVariant Null();
  static TVariant ShortInt(std::int8_t v) { return OfInt(TVarKind::ShortInt, v); }
  static TVariant Byte(std::uint8_t v) { return OfInt(TVarKind::Byte, v); }
  static TVariant SmallInt(std::int16_t v) { return OfInt(TVarKind::SmallInt, v); }
  static TVariant Word(std::uint16_t v) { return OfInt(TVarKind::Word, v); }
  static TVariant Integer(std::int32_t v) { return OfInt(TVarKind::Integer, v); }
  static TVariant LongWord(std::uint32_t v) { return OfInt(TVarKind::LongWord, v); }
  static TVariant Single(float v);
  static TVariant Double(double v);
  static TVariant Boolean(bool v) { return OfInt(TVarKind::Boolean, v ? 1 : 0); }
  static TVariant String(std::string_view text);
  // The String of the texts of two values, each a String or Empty, one after
  // the other; no length check.
  static TVariant Joined(const TVariant& a, const TVariant& b);
  // An Array of `count` Empty elements, numbered 0 to count - 1.
  static TVariant Array(std::size_t count);
  // The integer of 64 bits as an Integer, else a LongWord, else "Integer overflow".
  static TVariant FromInt64(std::int64_t v);

  TVarKind Kind() const { return rep_.w.kind; }
  bool IsEmpty() const { return Kind() == TVarKind::Empty; }
  bool IsInteger() const { return Kind() >= TVarKind::ShortInt && Kind() <= TVarKind::LongWord; }
  bool IsReal() const { return Kind() == TVarKind::Single || Kind() == TVarKind::Double; }

  // Raw payloads; valid only for the matching kinds.
  std::int64_t IntValue() const { return rep_.w.i; }  // integer kinds and Boolean
  double RealValue() const { return rep_.w.d; }       // Single and Double
  std::string_view Text() const {                     // String
    return IsHeap() ? HeapText() : std::string_view(rep_.t.text, rep_.t.length);
  }
  std::size_t ArraySize() const;                // Array
  const TVariant& Element(std::size_t index) const;
  // Changes one element; a shared array is copied first. Raises EVariantError
  // for a value that is no Array or an index outside it.
  void SetElement(std::size_t index, const TVariant& value);
  // This value, a String or Empty, becomes the String of its text followed
  // by the text of `tail` (a String or Empty, possibly this value); a heap
  // text that no other value shares grows in place. No length check.
  void AppendText(const TVariant& tail);
  // Of two Strings: whether their texts are equal. A text held inside differs
  // from every text on the heap in length, and from another held inside in
  // some byte of the value (the unused bytes are zero).
  bool SameText(const TVariant& other) const {
    if (!(Head() & other.Head() & kHeapBit)) return Head() == other.Head() && Payload() == other.Payload();
    return rep_.w.s == other.rep_.w.s || HeapText() == other.HeapText();
  }

  // Quick stores for the machine's inline paths.
  void AssignBoolean(bool v) noexcept { AssignScalar(TVarKind::Boolean, v ? 1 : 0); }
  // Takes a value of a kind without text or array; `bits` is the integer
  // payload or, for a real kind, the double's bit pattern.
  void AssignScalar(TVarKind kind, std::uint64_t bits) noexcept {
    if (IsHeap()) Release();
    SetWords(static_cast<std::uint8_t>(kind), bits);
  }

  // Conversions by the rules above; they raise EVariantError.
  std::string ToText() const;
  double ToDouble() const;
  std::int64_t ToInt64() const;
  std::int32_t ToInteger() const;

 private:
  // Every heap block begins with its reference count.
  struct THeapHead {
    std::size_t refs;
  };
  // A heap text: this header, then `capacity` bytes of which the first `size`
  // hold the text. One block, so a text costs one allocation.
  struct StrRep : THeapHead {
    std::size_t size;
    std::size_t capacity;
    char* Data() { return reinterpret_cast<char*>(this + 1); }
  };
  struct ArrRep;
  // The tag of a value whose payload points to a heap text or array; every
  // other value's tag is 0, or a short text's length.
  static constexpr std::uint8_t kOnHeap = 0x80;
  // Two views of the sixteen bytes; both begin with the kind and the tag, so
  // either view reads those. Copies copy the union, so every byte.
  struct TWide {
    TVarKind kind;
    std::uint8_t tag;
    union {
      std::int64_t i;
      double d;
      StrRep* s;
      ArrRep* a;
    };
  };
  struct TShort {
    TVarKind kind;
    std::uint8_t length;
    char text[kShortText];
  };
  union TRep {
    TWide w;
    TShort t;
  };
  static_assert(sizeof(TRep) == 16 && std::endian::native == std::endian::little);

  static TVariant OfInt(TVarKind kind, std::int64_t v) {
    TVariant r;
    r.SetWords(static_cast<std::uint8_t>(kind), static_cast<std::uint64_t>(v));
    return r;
  }
  bool IsHeap() const { return Head() & kHeapBit; }
  // The value is read and written as its two words (the head, with the kind
  // in its low byte and the tag in the next, and the payload), never as one
  // block of sixteen bytes nor byte by byte: a read that spans two earlier
  // writes, or a part of one, waits for them to reach the cache. (The script
  // library is built so that the compiler keeps the two stores apart too.)
  std::uint64_t Head() const {
    std::uint64_t h;
    std::memcpy(&h, &rep_, sizeof h);
    return h;
  }
  std::uint64_t Payload() const {
    std::uint64_t p;
    std::memcpy(&p, &rep_.w.i, sizeof p);
    return p;
  }
  void SetWords(std::uint64_t head, std::uint64_t payload) {
    std::memcpy(&rep_, &head, sizeof head);
    std::memcpy(&rep_.w.i, &payload, sizeof payload);
  }
  static constexpr std::uint64_t kHeapBit = std::uint64_t{kOnHeap} << 8;
  static constexpr std::uint64_t kTagMask = 0xFF00;
  std::string_view HeapText() const { return {rep_.w.s->Data(), rep_.w.s->size}; }
  static TVariant JoinedViews(std::string_view a, std::string_view b);
  // A heap text block of `size` bytes with `room` bytes of capacity, counted
  // against the text memory limit (see SetTextMemoryLimit).
  static StrRep* NewText(std::size_t size, std::size_t room);
  static TVariant OnHeap(TVarKind kind, void* rep);
  TVariant& AssignShared(const TVariant& other) noexcept;
  THeapHead* Block() const { return reinterpret_cast<THeapHead*>(Payload()); }
  void Retain() const { ++Block()->refs; }
  // Drops this value's share of its block and leaves it Empty. Out of line,
  // so the inline stores that may release stay small.
  void Release() noexcept;
  void Free() noexcept;  // the block of a text or array that nothing holds any more
  static void DestroyArrays(ArrRep* rep) noexcept;

  TRep rep_;
};

// The longest text a value may hold. A concatenation or a host result that
// would be longer fails with "String too long (more than 256 MB)" instead of
// exhausting the memory.
inline constexpr std::size_t kMaxTextLength = std::size_t{256} << 20;

// All heap texts alive together (the texts of every script value) may hold at
// most this many bytes; a text that would pass it fails with EVariantError
// "Script strings need more than N MB of memory (...)", so a script cannot
// take the computer's memory. Until set it is kDefaultScriptMemory; the
// program sets it from its settings (ScriptMemoryLimit, Startup.h).
void SetTextMemoryLimit(std::size_t bytes);
// The bytes the heap texts alive hold now.
std::size_t TextMemoryInUse();

// Raises EVariantError "String too long (more than 256 MB)" for a String
// longer than kMaxTextLength.
void CheckTextLength(const TVariant& v);

// The operations of the machine, by the rules above. Each raises EVariantError
// for an operation that cannot be done.
TVariant VarAdd(const TVariant& a, const TVariant& b);
// a := a + b. The same as VarAdd, but a text of a's own that no other value
// shares grows in place.
void VarAddTo(TVariant& a, const TVariant& b);
// Whether ADD of the two joins them as texts without passing the limit.
bool JoinsAsText(const TVariant& a, const TVariant& b);
TVariant VarSub(const TVariant& a, const TVariant& b);
TVariant VarMul(const TVariant& a, const TVariant& b);
TVariant VarIntDiv(const TVariant& a, const TVariant& b);
TVariant VarMod(const TVariant& a, const TVariant& b);
TVariant VarDivide(const TVariant& a, const TVariant& b);
TVariant VarShl(const TVariant& a, const TVariant& b);
TVariant VarShr(const TVariant& a, const TVariant& b);
TVariant VarAnd(const TVariant& a, const TVariant& b);
TVariant VarOr(const TVariant& a, const TVariant& b);
TVariant VarXor(const TVariant& a, const TVariant& b);
TVariant VarNot(const TVariant& a);
TVariant VarNeg(const TVariant& a);

// The rules' pieces that the machine's inline paths compute as well (in
// BinMachine.cpp), here so that the two cannot drift apart.

// Whether an exact integer result is an Integer (else a LongWord or an overflow).
inline bool FitsInteger(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// SHL and SHR of a 32-bit pattern: a count outside 0 to 31 gives 0.
inline std::uint32_t ShiftedLeft(std::uint32_t bits, std::int64_t count) {
  return (count < 0 || count > 31) ? 0u : bits << count;
}
inline std::uint32_t ShiftedRight(std::uint32_t bits, std::int64_t count) {
  return (count < 0 || count > 31) ? 0u : bits >> count;
}

// Ordering: negative, 0 or positive; `unordered` when a Null takes part.
enum class TOrder { Less, Equal, Greater, Unordered };

// The order of two integers.
inline TOrder OrderOfIntegers(std::int64_t x, std::int64_t y) {
  return x < y ? TOrder::Less : (x > y ? TOrder::Greater : TOrder::Equal);
}

// The order of two reals: by the sign of the difference, a NaN unordered.
inline TOrder OrderOfReals(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return TOrder::Unordered;
  const double d = x - y;
  return d < 0 ? TOrder::Less : (d > 0 ? TOrder::Greater : TOrder::Equal);
}

// EQ: the same kind and equal values.
bool VarSame(const TVariant& a, const TVariant& b);
// Value equality, kinds aside (JUMPFALSE's test); never raises.
bool VarEquals(const TVariant& a, const TVariant& b);
TOrder VarCompare(const TVariant& a, const TVariant& b);

// How the tool and the tests show a value: "KIND VALUE" (see ToText; an Array
// shows its element count, Empty and Null only their kind).
std::string Describe(const TVariant& v);

}  // namespace dorvanel
