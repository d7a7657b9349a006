#include "TelBase.h"

#include "CardIdentity.h"

#include "Errors.h"
#include "TextFold.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>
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
  const char* begin = nullptr;
  const char* end = nullptr;
  std::size_t rows = 0, fields = 0, bytes = 0;  // its counts, then where they start
};

// The rows of a part, and the slots and bytes they need: a folded form equal
// to its value is not stored twice.
void CountPart(LoadPart& part, bool merge) {
  std::string scratch;
  for (const char* p = part.begin; const char* term = Find(p, part.end, kTerminator); p = term + 1) {
    ++part.rows;
    ForEachField(p, term, [&](const char* code, const char* stop) {
      const std::size_t length = static_cast<std::size_t>(stop - code - 1);
      scratch.resize(length);
      FoldBytes(code + 1, length, scratch.data(), merge);
      ++part.fields;
      part.bytes += length == 0 || std::memcmp(scratch.data(), code + 1, length) == 0 ? length : 2 * length;
    });
  }
}

// Fills the part's rows, slots and arena bytes, where CountPart made room.
void FillPart(const LoadPart& part, bool merge, RowSlot* rows, FieldSlot* fields, char* arena) {
  RowSlot* row = rows + part.rows;
  FieldSlot* slot = fields + part.fields;
  std::size_t at = part.bytes;
  std::string folded;
  for (const char* p = part.begin; const char* term = Find(p, part.end, kTerminator); p = term + 1) {
    row->first = static_cast<std::uint32_t>(slot - fields);
    ForEachField(p, term, [&](const char* code, const char* stop) {
      const std::size_t length = static_cast<std::size_t>(stop - code - 1);
      folded.resize(length);
      FoldBytes(code + 1, length, folded.data(), merge);
      // Where the folded form equals the value, the room after it is the
      // next field's (or another part's): only a different one is written.
      const bool same = length == 0 || std::memcmp(folded.data(), code + 1, length) == 0;
      // Rows of empty values only have no arena at all (a null pointer).
      if (length > 0) std::memcpy(arena + at, code + 1, length);
      if (!same) std::memcpy(arena + at + length, folded.data(), length);
      *slot++ = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length), static_cast<unsigned char>(*code),
                 same};
      at += same ? length : 2 * length;
    });
    row->count = static_cast<std::uint32_t>(slot - fields) - row->first;
    ++row;
  }
}

// Allocates anonymous pages, which go back to the system as soon as they
// are freed: the chunks of a load, freed one by one while they are copied
// into the store, make room for the store as it grows, and nothing of them
// stays with the process (heap blocks could, and double the peak). New
// elements get no value, as with UnfilledAllocator.
template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* pages = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* pages, std::size_t n) noexcept { ::munmap(pages, n * sizeof(T)); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const PageAllocator&, const PageAllocator&) noexcept { return true; }
};
using PageBytes = std::vector<char, PageAllocator<char>>;

// The rows of one chunk, placed as if they began the store: slots, row
// ranges and arena bytes side by side in one buffer of exactly their size.
struct ParsedChunk {
  std::size_t rows = 0, fields = 0, bytes = 0;
  PageBytes pages;
  FieldSlot* Fields() { return reinterpret_cast<FieldSlot*>(pages.data()); }
  RowSlot* Rows() { return reinterpret_cast<RowSlot*>(pages.data() + fields * sizeof(FieldSlot)); }
  char* Arena() { return pages.data() + fields * sizeof(FieldSlot) + rows * sizeof(RowSlot); }
};

// Complements a chunk of whole stored rows in place and reads its rows.
ParsedChunk ParseChunk(char* begin, char* end, bool merge) {
  InvertBuffer(begin, static_cast<std::size_t>(end - begin));
  LoadPart part{begin, end};
  CountPart(part, merge);
  ParsedChunk chunk{part.rows, part.fields, part.bytes,
                    PageBytes(part.fields * sizeof(FieldSlot) + part.rows * sizeof(RowSlot) + part.bytes)};
  part.rows = part.fields = part.bytes = 0;
  FillPart(part, merge, chunk.Rows(), chunk.Fields(), chunk.Arena());
  return chunk;
}

constexpr std::size_t kMaxWorkers = 8;

// Reads the stored stream as it arrives. The producer's pieces are gathered
// into chunks that end just after a row terminator; worker threads parse
// each chunk while the next ones arrive. A fixed number of chunk buffers
// bounds the bytes in flight: the producer waits for a free one.
class RowPipeline {
 public:
  RowPipeline(bool merge, std::size_t chunkBytes)
      : merge_(merge),
        chunkBytes_(std::max<std::size_t>(chunkBytes, 1)),
        maxWorkers_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers)) {}
  ~RowPipeline() {
    {
      std::lock_guard lock(mutex_);
      queue_.clear();
    }
    Stop();
  }
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  void Take(std::string_view piece) {
    while (!piece.empty()) {
      // A row longer than a chunk is gathered in ever larger steps.
      const std::size_t room = fill_.size() < chunkBytes_ ? chunkBytes_ - fill_.size() : fill_.size();
      const std::size_t n = std::min(room, piece.size());
      const std::size_t from = fill_.size();
      fill_.insert(fill_.end(), piece.data(), piece.data() + n);
      piece.remove_prefix(n);
      if (const void* term = ::memrchr(fill_.data() + from, kStoredRowEnd, n))
        rowsEnd_ = static_cast<std::size_t>(static_cast<const char*>(term) - fill_.data()) + 1;
      if (fill_.size() >= chunkBytes_ && rowsEnd_ > 0) Dispatch();
    }
  }

  // Every chunk's rows, in stream order. Bytes after the last terminator are
  // no row and are dropped.
  std::deque<ParsedChunk>& Finish() {
    fill_.resize(rowsEnd_);
    if (!fill_.empty()) Dispatch();
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    return chunks_;
  }

 private:
  // Hands the rows of fill_ to a worker; the bytes after them start the next chunk.
  void Dispatch() {
    PageBytes next = FreeBuffer();
    next.assign(fill_.begin() + static_cast<std::ptrdiff_t>(rowsEnd_), fill_.end());
    fill_.resize(rowsEnd_);
    {
      std::lock_guard lock(mutex_);
      queue_.emplace_back(&chunks_.emplace_back(), std::move(fill_));
    }
    work_.notify_one();
    fill_ = std::move(next);
    rowsEnd_ = 0;
    if (workers_.size() < maxWorkers_) workers_.emplace_back([this] { Work(); });
  }

  PageBytes FreeBuffer() {
    std::unique_lock lock(mutex_);
    if (spare_.empty() && buffers_ < maxWorkers_ + 2) {
      ++buffers_;
      PageBytes buffer;
      buffer.reserve(chunkBytes_);
      return buffer;
    }
    free_.wait(lock, [&] { return !spare_.empty() || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    PageBytes buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  void Work() {
    while (true) {
      std::pair<ParsedChunk*, PageBytes> job;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      std::exception_ptr failure;
      try {
        *job.first = ParseChunk(job.second.data(), job.second.data() + job.second.size(), merge_);
      } catch (...) {
        failure = std::current_exception();
      }
      job.second.clear();
      {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(job.second));
        if (failure && !failure_) failure_ = failure;
      }
      free_.notify_one();
    }
  }

  // The workers finish what is queued and end.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    work_.notify_all();
    workers_.clear();
  }

  const bool merge_;
  const std::size_t chunkBytes_, maxWorkers_;
  PageBytes fill_;           // the chunk being gathered
  std::size_t rowsEnd_ = 0;  // fill_'s bytes up to its last terminator
  std::deque<ParsedChunk> chunks_;  // in stream order; a worker fills each in place
  std::mutex mutex_;
  std::condition_variable work_, free_;
  std::deque<std::pair<ParsedChunk*, PageBytes>> queue_;
  std::vector<PageBytes> spare_;
  std::size_t buffers_ = 0;
  std::exception_ptr failure_;
  bool stopped_ = false;
  std::vector<std::jthread> workers_;
};

// Copies one chunk's rows to its place in the store's arrays and frees it.
void Place(ParsedChunk& chunk, const LoadPart& at, RowSlot* rows, FieldSlot* fields, char* arena) {
  const auto fieldBase = static_cast<std::uint32_t>(at.fields);
  const auto byteBase = static_cast<std::uint32_t>(at.bytes);
  for (std::size_t r = 0; r < chunk.rows; ++r) {
    const RowSlot& row = chunk.Rows()[r];
    rows[at.rows + r] = {row.first + fieldBase, row.count};
  }
  for (std::size_t f = 0; f < chunk.fields; ++f) {
    const FieldSlot& slot = chunk.Fields()[f];
    fields[at.fields + f] = {slot.offset + byteBase, slot.length, slot.code, slot.foldedIsValue};
  }
  if (chunk.bytes > 0) std::memcpy(arena + at.bytes, chunk.Arena(), chunk.bytes);
  chunk.pages = PageBytes();  // not = {}, which would keep the pages
}

// The chunks' rows, in order, as the store's arrays, copied by several
// threads, each chunk freed as soon as it is copied.
void Assemble(std::deque<ParsedChunk>& chunks, StoreArray<char>& storeArena, StoreArray<FieldSlot>& storeFields,
              StoreArray<RowSlot>& storeRows) {
  std::vector<LoadPart> at(chunks.size());  // where each chunk's rows, slots and bytes go
  LoadPart total;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    at[k] = total;
    total.rows += chunks[k].rows;
    total.fields += chunks[k].fields;
    total.bytes += chunks[k].bytes;
  }
  CheckLimit(total.bytes);
  CheckLimit(total.fields);
  StoreArray<char> arena(total.bytes);
  StoreArray<FieldSlot> fields(total.fields);
  StoreArray<RowSlot> rows(total.rows);
  const std::size_t threads = std::min(chunks.size(), kMaxWorkers);
  {
    std::vector<std::jthread> copiers;
    for (std::size_t t = 0; t < threads; ++t)
      copiers.emplace_back([&, t] {
        for (std::size_t k = t; k < chunks.size(); k += threads)
          Place(chunks[k], at[k], rows.data(), fields.data(), arena.data());
      });
  }
  storeArena = std::move(arena);
  storeFields = std::move(fields);
  storeRows = std::move(rows);
}

}  // namespace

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
  LoadFromPieces([&](const PieceSink& take) { take(stream); });
}

// Every row is exactly the bytes before one of the terminators, so nothing
// outside a chunk is read, whatever the stream holds. Each chunk is counted
// before it is parsed, and the store takes the chunks' sum, so it holds
// exactly the memory it keeps; each chunk is freed as soon as it is copied.
void TTelBase::LoadFromPieces(const std::function<void(const PieceSink&)>& produce, std::size_t chunkBytes) {
  WillChange();
  loaded_ = false;
  RowPipeline pipeline(mergeLetters_, chunkBytes);
  std::size_t size = 0;
  produce([&](std::string_view piece) {
    size += piece.size();
    pipeline.Take(piece);
  });
  if (size > 0) {
    Assemble(pipeline.Finish(), arena_, fields_, rows_);
    liveFields_ = fields_.size();
    liveBytes_ = arena_.size();
  }
  changed_ = false;
  loaded_ = true;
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
