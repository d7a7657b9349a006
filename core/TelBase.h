#pragma once
// The row store: the rows of the open database, in memory. A row is an
// ordered list of typed fields; rows are identified by their 0-based index.

#include "ListVar.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

struct DataRec {
  unsigned char TypeCode = 0;
  std::string Value;
  // The comparison form of Value. From a stream: FoldText(Value,
  // MergeLetters); added in memory: SysUpper(Value).
  std::string Folded;
};

using DataArray = std::vector<DataRec>;

// A field of the store, for reading without copies; valid until the store changes.
struct FieldRef {
  unsigned char TypeCode;
  std::string_view Value;
  std::string_view Folded;
};

// The fields of one row in order, for reading; valid until the store changes.
// Supports size(), operator[] and range-for over FieldRef.
class RowRef;

class TTelBase {
 public:
  TTelBase();  // loads the catalogue; throws as ListVar does
  virtual ~TTelBase();

  bool Loaded() const { return loaded_; }
  bool MergeLetters() const { return mergeLetters_; }
  void SetMergeLetters(bool merge) { mergeLetters_ = merge; }
  const ListVar& Types() const { return *types_; }

  int RowCount() const;
  void SetRowCount(int count);
  int AddRow();
  void AddField(int row, unsigned char code, std::string_view value);
  void ClearRow(int row);
  void DeleteRow(int row);  // ignores an index out of range
  int FieldCount(int row) const;
  RowRef Row(int row) const;  // editing callers copy, ClearRow, then AddField

  std::string FieldValues(int row, unsigned char code, bool folded) const;
  int CountFields(int row, unsigned char code) const;
  std::string RowText(int row, bool longNames, std::string_view separator,
                      std::string_view terminator) const;
  std::string RowTextOfTypes(int row, std::string_view codes, bool withNames) const;
  void ValuesOfTypes(int row, std::string_view codes, std::vector<std::string>& list) const;
  DataArray FieldsOfTypes(int row, std::string_view codes) const;
  std::string TypeNamesInUse() const;

  // The stored form of the rows; LoadFromStream complements `stream` in place.
  std::string SaveToStream() const;
  void LoadFromStream(std::string& stream);

 private:
  std::unique_ptr<ListVar> types_;
  // Representation of the rows: compact, because a store holds every field
  // of the database (memory at most 3x the stored stream).
  bool loaded_ = false;
  bool mergeLetters_ = false;
};

// Complements every byte in place; returns how many are 0x00 afterwards.
std::size_t InvertBuffer(char* buffer, std::size_t size);

// The open database's store; empty while none is open.
extern std::unique_ptr<TTelBase> CurrentBase;

}  // namespace dorvanel
