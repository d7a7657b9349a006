#include "TelBase.h"

#include "CardIdentity.h"

#include "Errors.h"
#include "Parallel.h"
#include "TextFold.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace dorvanel {

namespace {

constexpr char kSeparator = 0x1F;
constexpr char kTerminator = 0x00;
constexpr std::size_t kSlotLimit = std::numeric_limits<std::uint32_t>::max();

// Arena offsets and slot indexes are 32-bit.
void CheckLimit(std::size_t wanted) {
  if (wanted > kSlotLimit) throw std::length_error("the row store is full");
}

// Shared by every store, so that no two states of rows share a number.
std::atomic<std::uint64_t> lastGeneration{0};

std::uint64_t NextGeneration() { return ++lastGeneration; }

std::size_t SlotBytes(const FieldSlot& slot) {
  return std::size_t{slot.length} * (slot.foldedIsValue ? 1 : 2);
}

// Appends a value and, unless it equals the value, its folded form; the
// value must not lie in `arena`, which may move.
FieldSlot AppendField(StoreArray<char>& arena, unsigned char code, std::string_view value, bool merge) {
  const std::string folded = FoldText(value, merge);
  CheckLimit(arena.size() + 2 * value.size());
  const FieldSlot slot{static_cast<std::uint32_t>(arena.size()), static_cast<std::uint32_t>(value.size()), code,
                       folded == value};
  arena.insert(arena.end(), value.begin(), value.end());
  if (!slot.foldedIsValue) arena.insert(arena.end(), folded.begin(), folded.end());
  return slot;
}

bool InSet(std::string_view codes, unsigned char code) {
  return codes.find(static_cast<char>(code)) != std::string_view::npos;
}

const char* Find(const char* from, const char* to, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

// The fields of the plain-form row [begin, term): fn(code, stop) for each.
// Each separator starts a field: its next byte is the code, the bytes up to
// the next separator or the terminator the value. Bytes before the first
// separator are no field, and a separator with no code byte after it gives
// none (a code 0x00 or 0x1F could not be stored again).
template <class Fn>
void ForEachField(const char* begin, const char* term, Fn fn) {
  for (const char* sep = Find(begin, term, kSeparator); sep;) {
    const char* code = sep + 1;
    sep = Find(code, term, kSeparator);
    const char* stop = sep ? sep : term;
    if (code != stop) fn(code, stop);
  }
}

// A run of whole rows of the plain form, [begin, end), and where its rows,
// slots and arena bytes go.
struct LoadPart {
  char* begin = nullptr;
  char* end = nullptr;
  // At most as many rows, slots and arena bytes as the part needs, then
  // where they start; `fields` and `bytes` then what the part took of them.
  std::size_t rows = 0, fields = 0, bytes = 0;
};

// Complements a part of the stored rows in place and counts what it may
// need: exactly one row per terminator, at most one slot per separator, and
// at most twice the bytes that are neither (a value and its folded form).
void InvertAndCount(LoadPart& part) {
  const auto size = static_cast<std::size_t>(part.end - part.begin);
  std::size_t rows = 0, separators = 0;
  auto bytes = reinterpret_cast<std::uint8_t*>(part.begin);
  for (std::size_t i = 0; i < size; ++i) {  // one pass, in vector code
    const auto b = static_cast<std::uint8_t>(~bytes[i]);
    bytes[i] = b;
    rows += b == kTerminator;
    separators += b == kSeparator;
  }
  part.rows = rows;
  part.fields = separators;
  part.bytes = 2 * (size - rows - separators);
}

// Fills the part's rows, and from the starts of its room its slots and arena
// bytes; then says how many of these it took. A folded form equal to its
// value is not stored twice.
void FillPart(LoadPart& part, bool merge, RowSlot* rows, FieldSlot* fields, char* arena) {
  RowSlot* row = rows + part.rows;
  FieldSlot* slot = fields + part.fields;
  std::size_t at = part.bytes;
  for (const char* p = part.begin; const char* term = Find(p, part.end, kTerminator); p = term + 1) {
    row->first = static_cast<std::uint32_t>(slot - fields);
    ForEachField(p, term, [&](const char* code, const char* stop) {
      const std::size_t length = static_cast<std::size_t>(stop - code - 1);
      // The folded form is written after the value; where it equals the
      // value, the next field takes that room again. The part's room holds
      // both forms of all its values, so the last one never writes beyond.
      bool same = true;
      if (length > 0) {
        std::memcpy(arena + at, code + 1, length);
        same = !FoldBytes(code + 1, length, arena + at + length, merge);
      }
      *slot++ = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length), static_cast<unsigned char>(*code),
                 same};
      at += same ? length : 2 * length;
    });
    row->count = static_cast<std::uint32_t>(slot - fields) - row->first;
    ++row;
  }
  part.fields = static_cast<std::size_t>(slot - fields) - part.fields;
  part.bytes = at - part.bytes;
}

// The stored rows [begin, end) cut into runs of whole rows of about
// `partBytes`, each ending just after a stored terminator; bytes after the
// last terminator belong to no part.
std::vector<LoadPart> CutParts(char* begin, char* end, std::size_t partBytes) {
  std::vector<LoadPart> parts;
  const auto last = static_cast<char*>(::memrchr(begin, kStoredRowEnd, static_cast<std::size_t>(end - begin)));
  if (!last) return parts;
  end = last + 1;
  for (char* from = begin; from < end;) {
    char* cut = from + std::min(partBytes, static_cast<std::size_t>(end - from)) - 1;
    cut = static_cast<char*>(std::memchr(cut, kStoredRowEnd, static_cast<std::size_t>(end - cut))) + 1;
    parts.push_back({from, cut});
    from = cut;
  }
  return parts;
}

}  // namespace

// The parts are counted on several threads, then the store's arrays are
// made as large as their sums, then each part fills its own range of them on
// several threads again, and its bytes are handed back. Every row is
// exactly the bytes before one of the terminators, so nothing outside a part
// is read, whatever the bytes hold.
void TTelBase::LoadStored(const std::function<StoredBytes()>& produce, std::size_t partBytes) {
  WillChange();
  loaded_ = false;
  const StoredBytes stored = produce();
  if (stored.size > 0) {
    std::vector<LoadPart> parts = CutParts(stored.data, stored.data + stored.size, std::max<std::size_t>(partBytes, 1));
    OnWorkers(parts.size(), [&](std::size_t k) { InvertAndCount(parts[k]); });
    LoadPart room;
    for (LoadPart& part : parts) {  // each part's counts become where its room starts
      const LoadPart counts = part;
      part.rows = room.rows;
      part.fields = room.fields;
      part.bytes = room.bytes;
      room.rows += counts.rows;
      room.fields += counts.fields;
      room.bytes += counts.bytes;
    }
    if (stored.counted) stored.counted(room.rows);
    CheckLimit(room.bytes);
    CheckLimit(room.fields);
    // Room a part does not take stays between the parts' slots and bytes,
    // as an edit leaves it: untouched pages, which cost no memory.
    StoreArray<char> arena(room.bytes);
    StoreArray<FieldSlot> fields(room.fields);
    StoreArray<RowSlot> rows(room.rows);
    OnWorkers(parts.size(), [&](std::size_t k) {
      FillPart(parts[k], mergeLetters_, rows.data(), fields.data(), arena.data());
      if (stored.done)
        stored.done(static_cast<std::size_t>(parts[k].begin - stored.data),
                    static_cast<std::size_t>(parts[k].end - stored.data));
    });
    arena_ = std::move(arena);
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    liveFields_ = liveBytes_ = 0;
    for (const LoadPart& part : parts) {
      liveFields_ += part.fields;
      liveBytes_ += part.bytes;
    }
  }
  changed_ = false;
  loaded_ = true;
}


DataArray RowRef::Copy() const {
  DataArray copy;
  copy.reserve(count_);
  for (FieldRef f : *this) copy.push_back({f.TypeCode, std::string(f.Value), std::string(f.Folded)});
  return copy;
}

std::size_t InvertBuffer(char* buffer, std::size_t size) {
  auto bytes = reinterpret_cast<std::uint8_t*>(buffer);
  std::size_t zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = static_cast<std::uint8_t>(~bytes[i]);
    bytes[i] = b;
    zeros += b == 0;
  }
  return zeros;
}

TTelBase::TTelBase() : types_(std::make_unique<ListVar>()), generation_(NextGeneration()) {}

TTelBase::~TTelBase() {
  if (listener_) listener_();
}

void TTelBase::WillChange() {
  if (listener_) listener_();
  generation_ = NextGeneration();
}

int TTelBase::RowCount() const { return static_cast<int>(rows_.size()); }

void TTelBase::SetRowCount(int count) {
  WillChange();
  changed_ = true;
  const std::size_t wanted = static_cast<std::size_t>(std::max(count, 0));
  for (std::size_t i = wanted; i < rows_.size(); ++i) Forget(rows_[i]);
  rows_.resize(wanted, RowSlot{static_cast<std::uint32_t>(fields_.size()), 0});
  CompactIfWasteful();
}

int TTelBase::AddRow() {
  WillChange();
  changed_ = true;
  rows_.push_back({static_cast<std::uint32_t>(fields_.size()), 0});
  return RowCount() - 1;
}

void TTelBase::SetMergeLetters(bool merge) {
  if (merge == mergeLetters_) return;
  mergeLetters_ = merge;
  if (liveFields_ == 0) return;
  WillChange();
  Compact(true);
}

void TTelBase::AddField(int row, unsigned char code, std::string_view value) {
  FieldSlot slot = StoreChecked(code, value);
  RowSlot& r = At(row);
  MoveToEnd(r);
  CheckLimit(fields_.size() + 1);
  fields_.push_back(slot);
  changed_ = true;
  ++r.count;
  ++liveFields_;
  CompactIfWasteful();
}

void TTelBase::SetFieldValue(int row, int field, std::string_view value) {
  FieldSlot& target = fields_[At(row).first + static_cast<std::size_t>(field)];
  const FieldSlot slot = StoreChecked(target.code, value);
  changed_ = true;
  liveBytes_ -= SlotBytes(target);
  target = slot;
  CompactIfWasteful();
}

void TTelBase::ClearRow(int row) {
  WillChange();
  changed_ = true;
  Forget(At(row));
  At(row).count = 0;
  CompactIfWasteful();
}

void TTelBase::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  WillChange();
  changed_ = true;
  Forget(At(row));
  rows_.erase(rows_.begin() + row);
  CompactIfWasteful();
}

int TTelBase::FieldCount(int row) const { return static_cast<int>(At(row).count); }

RowRef TTelBase::Row(int row) const {
  const RowSlot& r = At(row);
  return {fields_.data() + r.first, r.count, arena_.data()};
}

std::string TTelBase::FieldValues(int row, unsigned char code, bool folded) const {
  std::string out;
  for (FieldRef f : Row(row)) {
    if (f.TypeCode != code) continue;
    out += folded ? f.Folded : f.Value;
    out += "\r\n";
  }
  return out;
}

int TTelBase::CountFields(int row, unsigned char code) const {
  int count = 0;
  for (FieldRef f : Row(row)) count += f.TypeCode == code;
  return count;
}

std::string TTelBase::RowText(int row, bool longNames, std::string_view separator,
                              std::string_view terminator) const {
  std::string out;
  for (FieldRef f : Row(row)) {
    if (!Shown(f.TypeCode)) continue;
    if (longNames) {
      out += types_->NameOf(f.TypeCode);
      out += separator;
      out += f.Value;
      out += terminator;
    } else {
      out += types_->ShortNameOf(f.TypeCode);
      out += ' ';
      out += f.Value;
      out += ' ';
    }
  }
  return out;
}

std::string TTelBase::RowTextOfTypes(int row, std::string_view codes, bool withNames) const {
  std::string out;
  for (FieldRef f : Row(row)) {
    if (!InSet(codes, f.TypeCode)) continue;
    if (withNames) out += types_->ShortNameOf(f.TypeCode) + ' ';
    out += f.Value;
    out += ' ';
  }
  return out;
}

void TTelBase::ValuesOfTypes(int row, std::string_view codes, std::vector<std::string>& list) const {
  list.clear();
  for (FieldRef f : Row(row))
    if (InSet(codes, f.TypeCode)) list.emplace_back(f.Value);
}

DataArray TTelBase::FieldsOfTypes(int row, std::string_view codes) const {
  DataArray out;
  for (FieldRef f : Row(row))
    if (InSet(codes, f.TypeCode)) out.push_back({f.TypeCode, std::string(f.Value), FoldText(f.Value, false)});
  return out;
}

bool TTelBase::Shown(unsigned char code) const {
  return code != kCardUidCode || types_->GroupOf(code) != 0;
}

std::string TTelBase::TypeNamesInUse() const {
  bool seen[256] = {};
  std::string out;
  for (int row = 0; row < RowCount(); ++row)
    for (FieldRef f : Row(row)) {
      if (seen[f.TypeCode] || !Shown(f.TypeCode)) continue;
      seen[f.TypeCode] = true;
      out += types_->NameOf(f.TypeCode) + "\r\n";
    }
  return out;
}

// Stored form: per field 0xE0, ~code, ~value bytes up to a zero byte; per row 0xFF.
void AppendStoredField(std::string& stream, unsigned char code, std::string_view value) {
  value = value.substr(0, value.find(kTerminator));
  stream += static_cast<char>(~kSeparator);
  stream += static_cast<char>(~code);
  for (char b : value) stream += static_cast<char>(~b);
}

void AppendStoredRowEnd(std::string& stream) { stream += static_cast<char>(~kTerminator); }

std::string TTelBase::SaveToStream() const {
  std::size_t size = rows_.size();
  for (int row = 0; row < RowCount(); ++row)
    for (FieldRef f : Row(row)) size += 2 + f.Value.size();  // no value held has a zero byte
  std::string stream;
  stream.reserve(size);
  for (int row = 0; row < RowCount(); ++row) {
    for (FieldRef f : Row(row)) AppendStoredField(stream, f.TypeCode, f.Value);
    AppendStoredRowEnd(stream);
  }
  return stream;
}

void TTelBase::LoadFromStream(std::string_view stream) {
  std::string bytes(stream);
  LoadStored([&] { return StoredBytes{bytes.data(), bytes.size(), {}, {}}; });
}

// The one way a written field enters the store: checked before anything
// changes, then kept with its folded form by the rule loaded rows follow.
FieldSlot TTelBase::StoreChecked(unsigned char code, std::string_view value) {
  if (CheckField(code, value) != FieldFault::None)
    throw EBadField("a field with the type code 0x00 or 0x1F, or a value holding either byte, cannot be stored");
  WillChange();
  const std::string owned(value);  // value may point into the arena itself
  const FieldSlot slot = AppendField(arena_, code, owned, mergeLetters_);
  liveBytes_ += SlotBytes(slot);
  return slot;
}

void TTelBase::MoveToEnd(RowSlot& row) {
  if (row.first + row.count == fields_.size()) return;
  CheckLimit(fields_.size() + row.count);
  fields_.reserve(fields_.size() + row.count);
  const std::size_t from = row.first;
  row.first = static_cast<std::uint32_t>(fields_.size());
  for (std::size_t i = 0; i < row.count; ++i) fields_.push_back(fields_[from + i]);
}

std::size_t TTelBase::BytesOf(const RowSlot& row) const {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < row.count; ++i) bytes += SlotBytes(fields_[row.first + i]);
  return bytes;
}

void TTelBase::Forget(const RowSlot& row) {
  liveFields_ -= row.count;
  liveBytes_ -= BytesOf(row);
}

// Edits leave unreferenced slots and bytes behind; once they outweigh the
// live ones, everything is copied afresh in row order.
void TTelBase::CompactIfWasteful() {
  if (fields_.size() > 2 * liveFields_ + 4096 || arena_.size() > 2 * liveBytes_ + 65536) Compact(false);
}

// With `refold`, each value is folded anew by the present rule instead of
// its folded form being copied.
void TTelBase::Compact(bool refold) {
  StoreArray<char> arena;
  StoreArray<FieldSlot> fields;
  arena.reserve(liveBytes_);
  fields.reserve(liveFields_);
  for (RowSlot& row : rows_) {
    const std::uint32_t first = static_cast<std::uint32_t>(fields.size());
    for (std::size_t i = 0; i < row.count; ++i) {
      FieldSlot slot = fields_[row.first + i];
      const char* bytes = arena_.data() + slot.offset;
      if (refold) {
        slot = AppendField(arena, slot.code, std::string_view(bytes, slot.length), mergeLetters_);
      } else {
        slot.offset = static_cast<std::uint32_t>(arena.size());
        arena.insert(arena.end(), bytes, bytes + SlotBytes(slot));
      }
      fields.push_back(slot);
    }
    row.first = first;
  }
  arena_ = std::move(arena);
  fields_ = std::move(fields);
  liveBytes_ = arena_.size();
}

}  // namespace dorvanel
