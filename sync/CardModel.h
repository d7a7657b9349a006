#pragma once
// Rows and cards: what of a card a row holds, and the card a row becomes.
//
// A row's fields map to the card's properties the exchange mapping knows
// (N, FN, TEL, EMAIL, ADR, ORG, ...); every other property of the card
// (PHOTO, CATEGORIES, NICKNAME, X-..., their groups and parameters) has no
// field, so a card written from a row is the server's last card with only
// the mapped properties replaced, the others kept byte for byte.

#include "TelBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvanel::sync {

// A row's fields in order, (type code, Windows-1251 value), without its
// card identity.
using TFields = std::vector<std::pair<unsigned char, std::string>>;

TFields FieldsOfRow(RowRef row);
// The row's card identity; empty when it has none.
std::string UidOfRow(RowRef row);
// Replaces the row's fields by `fields` followed by the identity `uid`.
void WriteRow(TTelBase& rows, int row, const TFields& fields, const std::string& uid);

// The hash of every property of the fields: the values of one type code, in
// order. Stored as text, two hex digits of the code and sixteen of the hash
// a property, by code.
using TPropertyHashes = std::map<unsigned char, std::uint64_t>;
TPropertyHashes HashesOf(const TFields& fields);
std::string FingerprintOf(const TPropertyHashes& hashes);
TPropertyHashes ParseFingerprint(std::string_view fingerprint);

// The UID of a card's text; empty when it has none.
std::string CardUid(std::string_view card);
// A new UID, random.
std::string NewUid();
// The file name of a new card with `uid`: the same for the same UID, so a
// create sent again finds the card the first one made.
std::string CardFileName(const std::string& uid);

// Maps through the catalogue of the open database (the exchange mapping's
// proposal for each property).
class TCardMapper {
 public:
  TCardMapper();
  ~TCardMapper();

  TFields FieldsOfCard(std::string_view card);
  // The card of `fields` with `uid`: `lastCard` (the server's last version;
  // empty for a new card) with its mapped properties replaced.
  std::string CardOfFields(const TFields& fields, const std::string& uid, std::string_view lastCard);

 private:
  bool Mapped(std::string_view head);

  std::unique_ptr<TTelBase> scratch_;  // one row, written as a card by the exchange writer
  std::map<std::string, bool, std::less<>> mapped_;  // by property head
};

}  // namespace dorvanel::sync
