#pragma once
// The row store: the rows of the open database, in memory. A row is an
// ordered list of typed fields; rows are identified by their 0-based index.

#include "ListVar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvanel {

struct DataRec {
  unsigned char TypeCode = 0;
  std::string Value;
  // The comparison form of Value. A store holds FoldText(Value,
  // MergeLetters) for every field, loaded or written in memory;
  // FieldsOfTypes gives FoldText(Value, false).
  std::string Folded;
};

using DataArray = std::vector<DataRec>;

// A field of the store, for reading without copies; valid until the store changes.
struct FieldRef {
  unsigned char TypeCode;
  std::string_view Value;
  std::string_view Folded;
};

// How the store keeps one field: `length` bytes of value at `offset` in the
// store's byte arena, followed by as many bytes of the folded form, unless
// the folded form equals the value and is not stored twice.
struct FieldSlot {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  unsigned char code = 0;
  bool foldedIsValue = false;
};

// How the store keeps one row: `count` slots from slot `first`.
struct RowSlot {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The fields of one row in order, for reading; valid until the store changes.
class RowRef {
 public:
  class iterator {
   public:
    iterator(const FieldSlot* slot, const char* arena) : slot_(slot), arena_(arena) {}
    // Inline: the search reads every field of the database through here.
    FieldRef operator*() const {
      std::string_view value(arena_ + slot_->offset, slot_->length);
      std::string_view folded = slot_->foldedIsValue
                                    ? value
                                    : std::string_view(value.data() + value.size(), value.size());
      return {slot_->code, value, folded};
    }
    iterator& operator++() { ++slot_; return *this; }
    bool operator==(const iterator& other) const { return slot_ == other.slot_; }

   private:
    const FieldSlot* slot_;
    const char* arena_;
  };

  RowRef(const FieldSlot* fields, std::size_t count, const char* arena)
      : fields_(fields), count_(count), arena_(arena) {}
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  FieldRef operator[](std::size_t i) const { return *iterator(fields_ + i, arena_); }
  iterator begin() const { return {fields_, arena_}; }
  iterator end() const { return {fields_ + count_, arena_}; }
  // A copy to edit and write back with ClearRow and AddField.
  DataArray Copy() const;
  // The least range of store bytes that holds every value and folded value
  // of the row: a loaded row's own bytes, an edited one's maybe more. Both
  // ends are null for a row without fields.
  std::pair<const char*, const char*> Bytes() const {
    if (count_ == 0) return {nullptr, nullptr};
    std::uint32_t low = fields_[0].offset, high = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const FieldSlot& slot = fields_[i];
      low = std::min(low, slot.offset);
      high = std::max(high, slot.offset + (slot.foldedIsValue ? slot.length : 2 * slot.length));
    }
    return {arena_ + low, arena_ + high};
  }

 private:
  const FieldSlot* fields_;
  std::size_t count_;
  const char* arena_;
};

// Why a field cannot be stored, if it cannot. The byte 0x00 ends a row and
// 0x1F starts a field in the stored rows, so a code of either would cut the
// row when it is read back, and a value holding either would cut or split it.
enum class FieldFault { None, BadCode, BadValue };

inline FieldFault CheckField(unsigned char code, std::string_view value) {
  if (code == 0x00 || code == 0x1F) return FieldFault::BadCode;
  if (value.find_first_of(std::string_view("\x00\x1F", 2)) != std::string_view::npos)
    return FieldFault::BadValue;
  return FieldFault::None;
}

// Gives new elements no value: a loaded store's arrays are sized first and
// then filled on several threads, and zero-filling them would first touch
// every page on one. Used only for arrays of implicit-lifetime types whose
// elements are all written before any is read.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
template <class T>
using StoreArray = std::vector<T, UnfilledAllocator<T>>;

class TTelBase {
 public:
  TTelBase();  // loads the catalogue; throws as ListVar does
  virtual ~TTelBase();

  bool Loaded() const { return loaded_; }
  // The folding rule of every field (FoldText): whether Ё/Е, Й/И, Ъ/Ь fold
  // alike. Setting another rule folds the fields held anew: their values,
  // and so Changed, stay as they are.
  bool MergeLetters() const { return mergeLetters_; }
  void SetMergeLetters(bool merge);
  const ListVar& Types() const { return *types_; }
  // Whether the rows changed since they were loaded or MarkSaved: every
  // change of the rows sets it, whoever makes it.
  bool Changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }
  // A number no state of any store's rows had before: every change of the
  // rows (loading too) takes a new one, so something made from the rows is
  // current exactly while it carries the store's present number.
  std::uint64_t Generation() const { return generation_; }
  // Told before every change of the rows and before the store goes away, on
  // the thread that makes it: whoever reads the rows on another thread has
  // stopped when it returns. One listener at a time; an empty one is none.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  int RowCount() const;
  void SetRowCount(int count);
  int AddRow();
  // Every field written goes in through the one checked path: AddField and
  // SetFieldValue throw EBadField, changing nothing, when CheckField faults
  // the field, so every field held can be stored and read back.
  void AddField(int row, unsigned char code, std::string_view value);
  void ClearRow(int row);
  void DeleteRow(int row);  // ignores an index out of range
  int FieldCount(int row) const;
  RowRef Row(int row) const;  // editing callers copy, ClearRow, then AddField
  // Changes one field's value where it stands.
  void SetFieldValue(int row, int field, std::string_view value);

  // RowText and TypeNamesInUse leave out the card identity
  // (CardIdentity.h) unless the catalogue names its type.
  std::string FieldValues(int row, unsigned char code, bool folded) const;
  int CountFields(int row, unsigned char code) const;
  std::string RowText(int row, bool longNames, std::string_view separator,
                      std::string_view terminator) const;
  std::string RowTextOfTypes(int row, std::string_view codes, bool withNames) const;
  void ValuesOfTypes(int row, std::string_view codes, std::vector<std::string>& list) const;
  DataArray FieldsOfTypes(int row, std::string_view codes) const;
  std::string TypeNamesInUse() const;

  // The stored form of the rows; LoadFromStream replaces the rows by those of
  // a whole stream, through LoadStored.
  std::string SaveToStream() const;
  void LoadFromStream(std::string_view stream);

  // The stored form, whole, in bytes the store may change: they are
  // complemented in place and read on several threads, about `partBytes` of
  // whole rows at a time, and done(from, to) is told of every range of them
  // that is no longer needed (on any of those threads, maybe at once), so
  // that the bytes can go back while the store grows; counted(rows) is told
  // the number of rows before the store takes room for them, and may throw
  // to refuse them. The rows come out as LoadFromStream of the same bytes
  // gives them. `produce` gives the bytes; when it or `counted` throws, the
  // rows stay as they were, Loaded() stays false, and the exception goes on
  // to the caller.
  struct StoredBytes {
    char* data = nullptr;
    std::size_t size = 0;
    std::function<void(std::size_t from, std::size_t to)> done;
    std::function<void(std::size_t rows)> counted;
  };
  static constexpr std::size_t kLoadPartBytes = std::size_t{1} << 20;
  void LoadStored(const std::function<StoredBytes()>& produce, std::size_t partBytes = kLoadPartBytes);

 private:
  // A row is a range of slots in fields_ (RowSlot). Ranges of non-empty rows never
  // overlap; a row that grows and does not end the slot list moves to its
  // end. Slots and arena bytes left behind are reclaimed by Compact.
  RowSlot& At(int row) { return rows_[static_cast<std::size_t>(row)]; }
  const RowSlot& At(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  bool Shown(unsigned char code) const;
  FieldSlot StoreChecked(unsigned char code, std::string_view value);
  void MoveToEnd(RowSlot& row);
  void CompactIfWasteful();
  void Compact(bool refold);
  std::size_t BytesOf(const RowSlot& row) const;
  void Forget(const RowSlot& row);
  void WillChange();

  std::unique_ptr<ListVar> types_;
  // Kept compact, because a store holds every field of the database: one
  // byte arena, small slots, rows as ranges of slots.
  StoreArray<char> arena_;
  StoreArray<FieldSlot> fields_;
  StoreArray<RowSlot> rows_;
  std::size_t liveFields_ = 0;  // slots some row refers to
  std::size_t liveBytes_ = 0;   // arena bytes some live slot refers to
  bool loaded_ = false;
  bool mergeLetters_ = false;
  bool changed_ = false;
  std::uint64_t generation_;
  std::function<void()> listener_;
};

// Appends one row in the stored form: a field (its value up to its first
// zero byte), and the end of the row.
void AppendStoredField(std::string& stream, unsigned char code, std::string_view value);
void AppendStoredRowEnd(std::string& stream);

// The byte that ends a row in the stored form (0x00, complemented).
inline constexpr char kStoredRowEnd = static_cast<char>(0xFF);

// Complements every byte in place; returns how many are 0x00 afterwards.
std::size_t InvertBuffer(char* buffer, std::size_t size);

}  // namespace dorvanel
