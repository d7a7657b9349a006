/*
 * Implements the storage of script values and the operators on them. Long texts and arrays live in
 * reference-counted heap blocks, while short texts lie inside the value's own two words. Blocks
 * are shared between values, so code that changes one in place first makes sure it is the sole
 * owner. The capacity of each heap text is claimed against a process-wide limit when its block is
 * made and given back when the block is freed. The arithmetic operators refuse arrays, pass Null
 * through and convert the rest with AsNumber; failures surface as exceptions.
 */
#include "Variant.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "Cp1251.h"
#include "Startup.h"

namespace dorvanel {

// An array: this header, then `count` values. One block as well.
struct TVariant::ArrRep : THeapHead {
  std::size_t count;
  // The values start right behind the header, so a block must be allocated as sizeof(ArrRep) plus
  // count values.
  TVariant* Items() { return reinterpret_cast<TVariant*>(this + 1); }
};

namespace {

void* Allocate(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (!block) throw std::bad_alloc();
  return block;
}

// The bytes of every heap text alive (their capacities) and what they may
// reach together; relaxed, since only the sum matters.
std::atomic<std::size_t> gTextBytes{0};
std::atomic<std::size_t> gTextLimit{kDefaultScriptMemory};

// The shift by 20 turns bytes into whole megabytes, rounding down: 268435456 prints as 256.
[[noreturn]] void FailTextMemory() {
  throw EVariantError("Script strings need more than " + std::to_string(gTextLimit.load() >> 20) +
                      " MB of memory (the limit ScriptMemoryMB of KVELT.ini)");
}

// Claims `bytes` of text memory; false, claiming nothing, when the texts
// alive would pass the limit.
bool ClaimText(std::size_t bytes) {
  // Adds first and tests the sum, so two threads claiming at once cannot both slip under the
  // limit. A failed claim is taken back just below.
  if (gTextBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes <= gTextLimit.load(std::memory_order_relaxed))
    return true;
  gTextBytes.fetch_sub(bytes, std::memory_order_relaxed);
  return false;
}

// KindName indexes this by the kind's numeric value, so the order here must follow TVarKind.
constexpr const char* kKindNames[] = {
    "Empty", "Null", "ShortInt", "Byte", "SmallInt", "Word", "Integer",
    "LongWord", "Single", "Double", "Boolean", "String", "Array",
};

[[noreturn]] void Fail(const std::string& text) { throw EVariantError(text); }
[[noreturn]] void FailArray() { Fail("Invalid operation on an Array"); }
[[noreturn]] void FailTooLong() { Fail("String too long (more than 256 MB)"); }

// A text read as a number: an Integer-ranged integer or a Double; nothing
// when the text is no number.
bool ParseNumber(std::string_view text, TVariant& out) {
  text = Trim(text);
  if (text.empty()) return false;
  std::string_view digits = text;
  // from_chars accepts no plus sign, so one is removed here. The test for a minus behind it
  // refuses "+-5"; "++5" fails in from_chars itself.
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '-') return false;
  }
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole text must be used up and the value must lie in -2147483648 to 4294967295. "1.5" and
  // "5000000000" miss one of these conditions and are read as reals instead.
  if (ec == std::errc() && end == digits.data() + digits.size() &&
      n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::uint32_t>::max()) {
    out = TVariant::FromInt64(n);
    return true;
  }
  double d = 0;
  auto [dend, dec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  // Refuses leftover characters, as in "12abc", and also "inf" and "nan", which from_chars would
  // accept.
  if (dec != std::errc() || dend != digits.data() + digits.size() || !std::isfinite(d)) return false;
  out = TVariant::Double(d);
  return true;
}

// The operand as a number for arithmetic: integers, reals and Booleans as
// they are, Empty as 0, a String converted.
TVariant AsNumber(const TVariant& v) {
  // Kinds that are already numeric come back unchanged, so the callers can still see from the
  // result whether to calculate with integers or reals.
  switch (v.Kind()) {
    case TVarKind::Empty: return TVariant::Integer(0);
    case TVarKind::Boolean: return TVariant::Integer(static_cast<std::int32_t>(v.IntValue()));
    case TVarKind::String: {
      TVariant n;
      if (!ParseNumber(v.Text(), n)) Fail("Could not convert text '" + std::string(v.Text()) + "' to a number");
      return n;
    }
    case TVarKind::Array: FailArray();
    case TVarKind::Null: Fail("Null cannot be converted to a number");
    default: return v;
  }
}

double RealOf(const TVariant& n) { return n.IsReal() ? n.RealValue() : static_cast<double>(n.IntValue()); }

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The negated comparison also refuses
// NaN, and the bound keeps llround inside 64 bits.
std::int64_t RoundToInt(double d) {
  if (!(std::fabs(d) < 9.0e18)) Fail("Integer overflow");
  return std::llround(d);
}

std::int64_t IntOf(const TVariant& n) { return n.IsReal() ? RoundToInt(n.RealValue()) : n.IntValue(); }

// An infinite result is an error only when both operands were finite; an infinity that was already
// in an operand is passed on.
TVariant CheckedReal(double r, double x, double y) {
  if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) Fail("Floating point overflow");
  return TVariant::Double(r);
}

bool AnyNull(const TVariant& a, const TVariant& b) {
  return a.Kind() == TVarKind::Null || b.Kind() == TVarKind::Null;
}

void RefuseArrays(const TVariant& a, const TVariant& b) {
  if (a.Kind() == TVarKind::Array || b.Kind() == TVarKind::Array) FailArray();
}

// The common frame of ADD, SUB and MUL: integers exactly in 64 bits (the
// operands fit 33 bits, so a product fits 66 - checked by the builtin).
template <typename IntOp, typename RealOp>
TVariant Arith(const TVariant& a, const TVariant& b, IntOp intOp, RealOp realOp) {
  RefuseArrays(a, b);
  if (AnyNull(a, b)) return TVariant::Null();
  const TVariant x = AsNumber(a), y = AsNumber(b);
  // One real operand is enough to make the whole calculation real.
  if (x.IsReal() || y.IsReal()) {
    const double rx = RealOf(x), ry = RealOf(y);
    return CheckedReal(realOp(rx, ry), rx, ry);
  }
  std::int64_t r = 0;
  // intOp returns true on overflow of 64 bits. A result that passes may still be refused by
  // FromInt64: 2147483647 + 1 becomes a LongWord, but 4000000000 + 1000000000 is an error.
  if (intOp(x.IntValue(), y.IntValue(), &r)) Fail("Integer overflow");
  return TVariant::FromInt64(r);
}

// Both operands as integers for the integer division and the bit operations.
template <typename Op>
TVariant IntegerOp(const TVariant& a, const TVariant& b, Op op) {
  RefuseArrays(a, b);
  if (AnyNull(a, b)) return TVariant::Null();
  // Reals are rounded, not truncated, before the operation: 7.6 div 2 is worked out as 8 div 2 and
  // gives 4.
  return op(IntOf(AsNumber(a)), IntOf(AsNumber(b)));
}

template <typename IntOp>
TVariant Logic(const TVariant& a, const TVariant& b, IntOp op) {
  // Two Booleans stay a Boolean. Any other pair is combined bit by bit as 64-bit integers, 6 and 3
  // giving 2, and FromInt64 picks the kind of the result.
  if (a.Kind() == TVarKind::Boolean && b.Kind() == TVarKind::Boolean)
    return TVariant::Boolean(op(a.IntValue(), b.IntValue()) != 0);
  return IntegerOp(a, b, [&](std::int64_t x, std::int64_t y) { return TVariant::FromInt64(op(x, y)); });
}

// Keeps the low 32 bits, so -1 becomes 4294967295.
std::uint32_t Pattern(std::int64_t v) { return static_cast<std::uint32_t>(v); }

template <typename ShiftOp>
TVariant Shift(const TVariant& a, const TVariant& b, ShiftOp op) {
  // Taken from the operand before its conversion: a LongWord gives a LongWord, while the String
  // "4000000000" gives an Integer although it is read as a LongWord.
  const bool longWord = a.Kind() == TVarKind::LongWord;
  return IntegerOp(a, b, [&](std::int64_t x, std::int64_t n) {
    const std::uint32_t bits = op(Pattern(x), n);
    return longWord ? TVariant::LongWord(bits) : TVariant::Integer(static_cast<std::int32_t>(bits));
  });
}

// The width mask of an integer kind, for NOT.
std::uint64_t KindMask(TVarKind kind) {
  switch (kind) {
    case TVarKind::ShortInt: case TVarKind::Byte: return 0xFF;
    case TVarKind::SmallInt: case TVarKind::Word: return 0xFFFF;
    default: return 0xFFFFFFFF;
  }
}

// A complemented bit pattern read back as the kind's value.
TVariant OfKindPattern(TVarKind kind, std::uint64_t bits) {
  // The casts give the pattern its sign back: 0xFA is -6 as a ShortInt but 250 as a Byte.
  switch (kind) {
    case TVarKind::ShortInt: return TVariant::ShortInt(static_cast<std::int8_t>(bits));
    case TVarKind::Byte: return TVariant::Byte(static_cast<std::uint8_t>(bits));
    case TVarKind::SmallInt: return TVariant::SmallInt(static_cast<std::int16_t>(bits));
    case TVarKind::Word: return TVariant::Word(static_cast<std::uint16_t>(bits));
    case TVarKind::LongWord: return TVariant::LongWord(static_cast<std::uint32_t>(bits));
    default: return TVariant::Integer(static_cast<std::int32_t>(bits));
  }
}

std::string RealText(double d, bool single) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same value. A
  // Single must be narrowed to float for that, or 0.1 would come out as 0.10000000149011612.
  auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                    : std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

// Takes a result of any size, since string_view's compare promises only the sign.
TOrder OrderOf(int sign) { return sign < 0 ? TOrder::Less : (sign > 0 ? TOrder::Greater : TOrder::Equal); }

TOrder CompareNumbers(const TVariant& x, const TVariant& y) {
  if (x.IsReal() || y.IsReal()) return OrderOfReals(RealOf(x), RealOf(y));
  return OrderOfIntegers(x.IntValue(), y.IntValue());
}

// Empty counts as an empty text only beside a String. Two Empty values give false here and are
// treated as numbers, so Empty + Empty is the Integer 0.
bool BothTextual(const TVariant& a, const TVariant& b) {
  auto textual = [](const TVariant& v) { return v.Kind() == TVarKind::String || v.IsEmpty(); };
  return textual(a) && textual(b) && (a.Kind() == TVarKind::String || b.Kind() == TVarKind::String);
}

std::string_view TextOf(const TVariant& v) { return v.Kind() == TVarKind::String ? v.Text() : std::string_view(); }

// Two values of which one is an Array: element by element under EQ, nested
// arrays from a work list rather than by recursion (they may nest deeply).
bool SameArrays(const TVariant& a, const TVariant& b) {
  std::vector<std::pair<const TVariant*, const TVariant*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    // The kinds must be compared first: the outermost pair may hold a value that is no Array, and
    // ArraySize would then read a header that is not there.
    if (x->Kind() != y->Kind() || x->ArraySize() != y->ArraySize()) return false;
    for (std::size_t i = 0; i < x->ArraySize(); ++i) {
      const TVariant &ex = x->Element(i), &ey = y->Element(i);
      // Two arrays go on the list, so VarSame gets at most one and answers by the differing kinds
      // without coming back here. Elements must match in kind too: an array holding Byte 1 differs
      // from one holding Integer 1.
      if (ex.Kind() == TVarKind::Array && ey.Kind() == TVarKind::Array) pending.push_back({&ex, &ey});
      else if (!VarSame(ex, ey)) return false;
    }
  }
  return true;
}

}  // namespace

const char* KindName(TVarKind kind) { return kKindNames[static_cast<int>(kind)]; }

// Takes effect at the next claim. Texts already alive stay, even when they exceed the new limit.
void SetTextMemoryLimit(std::size_t bytes) { gTextLimit.store(bytes, std::memory_order_relaxed); }

std::size_t TextMemoryInUse() { return gTextBytes.load(std::memory_order_relaxed); }

// Near the limit a text gets no more room than itself.
TVariant::StrRep* TVariant::NewText(std::size_t size, std::size_t room) {
  std::size_t capacity = room;
  // The comma expression lowers capacity to the bare size before the second claim, so the error is
  // raised only when even that does not fit.
  if (!ClaimText(capacity) && (capacity = size, !ClaimText(capacity))) FailTextMemory();
  try {
    auto* rep = static_cast<StrRep*>(Allocate(sizeof(StrRep) + capacity));
    *rep = {1, size, capacity};
    return rep;
  } catch (...) {
    // Without this the claim of a block that was never made would count against the limit for
    // good.
    gTextBytes.fetch_sub(capacity, std::memory_order_relaxed);
    throw;
  }
}

TVariant& TVariant::AssignShared(const TVariant& other) noexcept {
  // Retain first: other may be this value, or held by an array that the
  // release frees.
  const std::uint64_t head = other.Head(), payload = other.Payload();
  if (other.IsHeap()) other.Retain();
  if (IsHeap()) Release();
  // Uses the copies taken at the start, because other may have been freed by the release.
  SetWords(head, payload);
  return *this;
}

// Only for a value with a heap block. The words are cleared last, since Free finds the block
// through them, and clearing them keeps the value from releasing the block twice.
void TVariant::Release() noexcept {
  if (--Block()->refs == 0) Free();
  SetWords(0, 0);
}

void TVariant::Free() noexcept {
  if (Kind() == TVarKind::String) {
    // Gives back the capacity rather than the size, because the capacity is what NewText claimed.
    gTextBytes.fetch_sub(rep_.w.s->capacity, std::memory_order_relaxed);
    std::free(rep_.w.s);
  } else DestroyArrays(rep_.w.a);
}

// Arrays may nest as deep as a script loops ("x := [x]"), so they are freed
// from a work list instead of by recursion, which could exhaust the stack.
void TVariant::DestroyArrays(ArrRep* rep) noexcept {
  std::vector<ArrRep*> pending;  // allocates only when a nested array dies too
  for (;;) {
    TVariant* items = rep->Items();
    for (std::size_t i = 0; i < rep->count; ++i) {
      // The destructor call can free a text at most, never an array, so the stack stays flat. A
      // nested array only loses one reference here and is listed when that was its last.
      if (items[i].Kind() != TVarKind::Array) items[i].~TVariant();
      else if (--items[i].rep_.w.a->refs == 0) pending.push_back(items[i].rep_.w.a);
    }
    std::free(rep);
    if (pending.empty()) return;
    rep = pending.back();
    pending.pop_back();
  }
}

TVariant TVariant::Null() { return OfInt(TVarKind::Null, 0); }

// Stored as the bits of a double, just like a Double. Only the kind tells them apart, and ToText
// narrows the value again before printing.
TVariant TVariant::Single(float v) { return OfInt(TVarKind::Single, std::bit_cast<std::int64_t>(double{v})); }

TVariant TVariant::Double(double v) { return OfInt(TVarKind::Double, std::bit_cast<std::int64_t>(v)); }

// Takes over the reference that a new block is created with (its count starts at 1), so there is
// no Retain here.
TVariant TVariant::OnHeap(TVarKind kind, void* rep) {
  TVariant r;
  r.SetWords(static_cast<std::uint8_t>(kind) | kHeapBit, reinterpret_cast<std::uintptr_t>(rep));
  return r;
}

TVariant TVariant::String(std::string_view text) { return JoinedViews(text, {}); }

TVariant TVariant::Joined(const TVariant& a, const TVariant& b) {
  // A heap tag counts as longer than any text held inside.
  const std::uint64_t lengthA = (a.Head() & kTagMask) >> 8, n = lengthA + ((b.Head() & kTagMask) >> 8);
  // Callers pass a String and a String or Empty. Empty has a zero tag, like a length of 0, so the
  // two early returns below serve it as well.
  if (n > kShortText) {
    // One is on the heap; joined with an empty text, it is shared, not copied.
    if (!(b.Head() & kTagMask)) return a;
    if (!(a.Head() & kTagMask)) return b;
    return JoinedViews(a.Text(), b.Text());
  }
  // Both held inside: their text bytes as numbers, the first byte lowest; the
  // zero bytes past each text keep the rest zero.
  __extension__ typedef unsigned __int128 TBytes;
  // In the head, the kind takes byte 0, the length byte 1 and the first six text bytes the rest;
  // the payload holds the next eight. Shifting the payload by 48 bits puts its bytes right behind
  // those six.
  auto bytes = [](const TVariant& v) { return TBytes{v.Payload()} << 48 | v.Head() >> 16; };
  // With "abc" in a, b moves up by 24 bits and begins at the fourth byte. At most 6 + 8 = 14 bytes
  // fit inside a value, so the shift stays below 128 bits.
  const TBytes text = bytes(a) | bytes(b) << (8 * lengthA);
  TVariant r;
  // The cast cuts the shifted text down to its first six bytes, which land above the kind and the
  // length; the shift by 48 leaves the others for the payload.
  r.SetWords(static_cast<std::uint8_t>(TVarKind::String) | n << 8 | static_cast<std::uint64_t>(text << 16),
             static_cast<std::uint64_t>(text >> 48));
  return r;
}

TVariant TVariant::JoinedViews(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() + b.size();
  if (n > kShortText) {
    // An exact fit: only AppendText asks for spare room.
    StrRep* rep = NewText(n, n);
    std::memcpy(rep->Data(), a.data(), a.size());
    if (!b.empty()) std::memcpy(rep->Data() + a.size(), b.data(), b.size());
    return OnHeap(TVarKind::String, rep);
  }
  // Zero-filled because Joined relies on zero bytes behind a short text when it merges two of
  // them.
  char text[kShortText] = {};
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!a.empty()) std::memcpy(text, a.data(), a.size());
  if (!b.empty()) std::memcpy(text + a.size(), b.data(), b.size());
  std::uint64_t head = static_cast<std::uint8_t>(TVarKind::String) | n << 8, payload = 0;
  // Relies on little-endian words: the kind and the length were set as the two lowest bytes, so
  // the text starts at byte 2.
  std::memcpy(reinterpret_cast<char*>(&head) + 2, text, 6);
  std::memcpy(&payload, text + 6, 8);
  TVariant r;
  r.SetWords(head, payload);
  return r;
}

void TVariant::AppendText(const TVariant& tail) {
  const std::string_view text = Text(), more = tail.Text();
  if (more.empty()) {
    // An Empty value joined with an empty String must become a String; a value that is one already
    // needs no change.
    if (Kind() != TVarKind::String) *this = tail;
    return;
  }
  if (text.empty()) {
    *this = tail;
    return;
  }
  // A text held inside the value has no block to grow, so the result is built anew.
  if (!IsHeap()) {
    *this = Joined(*this, tail);
    return;
  }
  StrRep* rep = rep_.w.s;
  // For 100 bytes and 30 more, n is 130. If the block is too small or shared, a new one gets 256
  // bytes when the memory limit allows, and the next 126 bytes then fit without another
  // allocation.
  const std::size_t n = text.size() + more.size();
  // Only a sole owner may write into the block; otherwise the other values sharing it would see
  // their text change.
  if (rep->refs == 1 && n <= rep->capacity) {
    // Copies before the end of the text, so also a text joined onto itself.
    std::memcpy(rep->Data() + text.size(), more.data(), more.size());
    rep->size = n;
    return;
  }
  // A new block with room: a text joined onto once is mostly joined onto
  // again. Capacities of powers of two keep building a text piece by piece
  // linear in its length, and let the allocator reuse the blocks of earlier
  // texts of the same step instead of mapping fresh pages for each slightly
  // longer one. Copied before the old block goes: the tail may lie in it.
  StrRep* grown = NewText(n, std::max(n, std::min(std::bit_ceil(n), kMaxTextLength)));
  std::memcpy(grown->Data(), text.data(), text.size());
  std::memcpy(grown->Data() + text.size(), more.data(), more.size());
  Release();
  SetWords(static_cast<std::uint8_t>(TVarKind::String) | kHeapBit, reinterpret_cast<std::uintptr_t>(grown));
}

TVariant TVariant::Array(std::size_t count) {
  auto* rep = static_cast<ArrRep*>(Allocate(sizeof(ArrRep) + count * sizeof(TVariant)));
  *rep = {1, count};
  // The block is raw memory, so the elements must be constructed. A plain assignment would take
  // stray bits for an old value to be released.
  for (std::size_t i = 0; i < count; ++i) new (rep->Items() + i) TVariant();
  return OnHeap(TVarKind::Array, rep);
}

TVariant TVariant::FromInt64(std::int64_t v) {
  if (FitsInteger(v)) return Integer(static_cast<std::int32_t>(v));
  // The test for v > 0 is needed because numbers below the Integer range would pass the upper
  // bound too. 3000000000 becomes a LongWord, while -3000000000 is an error.
  if (v > 0 && v <= std::numeric_limits<std::uint32_t>::max()) return LongWord(static_cast<std::uint32_t>(v));
  Fail("Integer overflow");
}

// Neither this nor Element checks anything: the value must be an Array and the index below its
// size.
std::size_t TVariant::ArraySize() const { return rep_.w.a->count; }

const TVariant& TVariant::Element(std::size_t index) const { return rep_.w.a->Items()[index]; }

void TVariant::SetElement(std::size_t index, const TVariant& value) {
  if (Kind() != TVarKind::Array) Fail("Element assignment to a value that is no Array");
  ArrRep* rep = rep_.w.a;
  if (index >= rep->count) Fail("Array index " + std::to_string(index) + " out of bounds");
  // Copy on write: a block shared with other values is duplicated first, so the assignment shows
  // only through this value.
  if (rep->refs > 1) {
    auto* copy = static_cast<ArrRep*>(Allocate(sizeof(ArrRep) + rep->count * sizeof(TVariant)));
    *copy = {1, rep->count};
    for (std::size_t i = 0; i < rep->count; ++i) new (copy->Items() + i) TVariant(rep->Items()[i]);
    // The count was above 1, so the old block still has an owner and must not be freed here.
    --rep->refs;
    rep = copy;
    SetWords(Head(), reinterpret_cast<std::uintptr_t>(rep));
  }
  rep->Items()[index] = value;
}

std::string TVariant::ToText() const {
  switch (Kind()) {
    case TVarKind::Empty: case TVarKind::Null: return {};
    case TVarKind::Boolean: return rep_.w.i ? "True" : "False";
    case TVarKind::Single: return RealText(rep_.w.d, true);
    case TVarKind::Double: return RealText(rep_.w.d, false);
    case TVarKind::String: return std::string(Text());
    case TVarKind::Array: FailArray();
    // The remaining kinds are integers, all kept in one 64-bit field whatever their width.
    default: return std::to_string(rep_.w.i);
  }
}

// Empty gives 0; Null, an Array or a text that is no number raises an error, as in arithmetic.
double TVariant::ToDouble() const { return RealOf(AsNumber(*this)); }

std::int64_t TVariant::ToInt64() const { return IntOf(AsNumber(*this)); }

std::int32_t TVariant::ToInteger() const {
  const std::int64_t v = ToInt64();
  // Checked after rounding: 2147483647.4 still fits, but 2147483647.6 becomes 2147483648 and
  // fails.
  if (!FitsInteger(v)) Fail("Integer overflow");
  return static_cast<std::int32_t>(v);
}

void CheckTextLength(const TVariant& v) {
  if (v.Kind() == TVarKind::String && v.Text().size() > kMaxTextLength) FailTooLong();
}

TVariant VarAdd(const TVariant& a, const TVariant& b) {
  // A String joins only with a String or Empty. Beside a number it is converted, so "5" + 1 is 6
  // and "a" + 1 is an error.
  if (BothTextual(a, b)) {
    if (TextOf(a).size() + TextOf(b).size() > kMaxTextLength) FailTooLong();
    return TVariant::Joined(a, b);
  }
  return Arith(a, b, [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_add_overflow(x, y, r); },
               [](double x, double y) { return x + y; });
}

bool JoinsAsText(const TVariant& a, const TVariant& b) {
  return BothTextual(a, b) && TextOf(a).size() + TextOf(b).size() <= kMaxTextLength;
}

void VarAddTo(TVariant& a, const TVariant& b) {
  // Lets a text grow in its own block where possible. A pair that would be too long also takes the
  // other branch, where VarAdd raises the error.
  if (JoinsAsText(a, b)) a.AppendText(b);
  else a = VarAdd(a, b);
}

TVariant VarSub(const TVariant& a, const TVariant& b) {
  return Arith(a, b, [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_sub_overflow(x, y, r); },
               [](double x, double y) { return x - y; });
}

TVariant VarMul(const TVariant& a, const TVariant& b) {
  return Arith(a, b, [](std::int64_t x, std::int64_t y, std::int64_t* r) { return __builtin_mul_overflow(x, y, r); },
               [](double x, double y) { return x * y; });
}

TVariant VarIntDiv(const TVariant& a, const TVariant& b) {
  return IntegerOp(a, b, [](std::int64_t x, std::int64_t y) {
    // The divisor is already rounded here, so 0.4 counts as zero too.
    if (y == 0) Fail("Division by zero");
    // Truncates toward zero: -7 div 2 is -3.
    return TVariant::FromInt64(x / y);
  });
}

TVariant VarMod(const TVariant& a, const TVariant& b) {
  return IntegerOp(a, b, [](std::int64_t x, std::int64_t y) {
    if (y == 0) Fail("Division by zero");
    // The remainder takes the sign of the dividend: -7 mod 2 is -1.
    return TVariant::FromInt64(x % y);
  });
}

TVariant VarDivide(const TVariant& a, const TVariant& b) {
  RefuseArrays(a, b);
  if (AnyNull(a, b)) return TVariant::Null();
  const double x = RealOf(AsNumber(a)), y = RealOf(AsNumber(b));
  // Nothing is rounded in this division, so 0.4 is a valid divisor and only a true zero is
  // refused.
  if (y == 0) Fail("Division by zero");
  return CheckedReal(x / y, x, y);
}

TVariant VarShl(const TVariant& a, const TVariant& b) {
  return Shift(a, b, ShiftedLeft);
}

TVariant VarShr(const TVariant& a, const TVariant& b) {
  return Shift(a, b, ShiftedRight);
}

TVariant VarAnd(const TVariant& a, const TVariant& b) {
  return Logic(a, b, [](std::int64_t x, std::int64_t y) { return x & y; });
}

TVariant VarOr(const TVariant& a, const TVariant& b) {
  return Logic(a, b, [](std::int64_t x, std::int64_t y) { return x | y; });
}

TVariant VarXor(const TVariant& a, const TVariant& b) {
  return Logic(a, b, [](std::int64_t x, std::int64_t y) { return x ^ y; });
}

TVariant VarNot(const TVariant& a) {
  if (a.Kind() == TVarKind::Null) return a;
  if (a.Kind() == TVarKind::Boolean) return TVariant::Boolean(a.IntValue() == 0);
  if (a.Kind() == TVarKind::Array) FailArray();
  const TVariant n = AsNumber(a);
  // A real has no integer width of its own, so it is rounded and complemented as an Integer: not
  // 2.5 becomes not 3, which is -4.
  const TVarKind kind = n.IsInteger() ? n.Kind() : TVarKind::Integer;
  // The mask drops the ones that the complement sets above the kind's width: for Byte 5 it leaves
  // 0xFA, or 250.
  return OfKindPattern(kind, ~static_cast<std::uint64_t>(IntOf(n)) & KindMask(kind));
}

// Follows the rules of subtraction: Null stays Null, the negation of -2147483648 is the LongWord
// 2147483648, and that of 4294967295 is an error.
TVariant VarNeg(const TVariant& a) { return VarSub(TVariant::Integer(0), a); }

// Stricter than VarEquals, because the kinds must match as well: Empty and an empty String are
// equal there but not the same here.
bool VarSame(const TVariant& a, const TVariant& b) {
  if (a.Kind() == TVarKind::String && b.Kind() == TVarKind::String) return a.SameText(b);
  return a.Kind() == b.Kind() && VarEquals(a, b);
}

bool VarEquals(const TVariant& a, const TVariant& b) {
  // Null equals Null and nothing else. With Null and arrays settled first, AsNumber below cannot
  // raise an error.
  if (a.Kind() == TVarKind::Null || b.Kind() == TVarKind::Null) return a.Kind() == b.Kind();
  if (a.Kind() == TVarKind::Array || b.Kind() == TVarKind::Array) return SameArrays(a, b);
  if (a.Kind() == TVarKind::String && b.Kind() == TVarKind::String) return a.SameText(b);
  if (BothTextual(a, b)) return TextOf(a) == TextOf(b);
  TVariant x, y;
  // The comma expression stores the number and yields false, so only a text that is no number
  // returns here: "abc" against 5 is unequal rather than an error, while "5.0" goes on to be
  // compared as a number.
  if (a.Kind() == TVarKind::String ? !ParseNumber(a.Text(), x) : (x = AsNumber(a), false)) return false;
  if (b.Kind() == TVarKind::String ? !ParseNumber(b.Text(), y) : (y = AsNumber(b), false)) return false;
  return CompareNumbers(x, y) == TOrder::Equal;
}

TOrder VarCompare(const TVariant& a, const TVariant& b) {
  // Two texts are ordered byte by byte even when both look like numbers, so "10" comes before "9".
  if (a.Kind() == TVarKind::String && b.Kind() == TVarKind::String) return OrderOf(a.Text().compare(b.Text()));
  RefuseArrays(a, b);
  // Null has no order, not even against another Null, although VarEquals finds those two equal.
  if (AnyNull(a, b)) return TOrder::Unordered;
  if (BothTextual(a, b)) return OrderOf(TextOf(a).compare(TextOf(b)));
  // Unlike in VarEquals, a text that is no number raises an error when compared with a number.
  return CompareNumbers(AsNumber(a), AsNumber(b));
}

std::string Describe(const TVariant& v) {
  std::string text = KindName(v.Kind());
  switch (v.Kind()) {
    case TVarKind::Empty: case TVarKind::Null: return text;
    // Gives the element count, as in "Array 3", because ToText refuses arrays.
    case TVarKind::Array: return text + " " + std::to_string(v.ArraySize());
    default: return text + " " + v.ToText();
  }
}

}  // namespace dorvanel
