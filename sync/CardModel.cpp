/*
 * Converts between the fields of a database row and vCard text, and condenses fields into hashes
 * per property that can be stored and compared later. Values are read and written by the exchange
 * code; the line splitter here serves to find UIDs and to merge cards. CardOfFields exports the
 * fields through a scratch database and puts the exported lines into the last card, where Mapped
 * decides which old lines give way. The UID travels apart from the fields: FieldsOfRow and
 * FieldsOfCard leave it out, WriteRow and CardOfFields add it.
 */
#include "CardModel.h"

#include "CardIdentity.h"
#include "ExchangeWriters.h"
#include "FieldMapping.h"
#include "ImportRows.h"
#include "VCardReader.h"

#include <cctype>
#include <cstdio>
#include <random>

namespace dorvanel::sync {
namespace {

// FNV-1a: a hash that stays the same across runs and builds, as the stored
// fingerprints need.
struct TFnv {
  std::uint64_t value = 0xcbf29ce484222325ULL;
  void Add(std::string_view bytes) {
    // Without the cast a byte above 127 would be sign-extended where char is signed and change the
    // hash; Windows-1251 letters are such bytes.
    for (char c : bytes) value = (value ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
};

// One property of a card: its physical lines as they came (folding kept),
// and its head (group, name and parameters) and name in upper case.
struct TCardLine {
  std::string raw;
  std::string head;
  std::string name;
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The head ends at the first colon outside a quoted parameter value.
std::size_t HeadEnd(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // In TEL;X="a:b":123 the colon between a and b is skipped and the head ends before 123.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// For item1.tel;TYPE=CELL:123 the head is item1.tel;TYPE=CELL and the name TEL. A line without a
// colon is all head.
TCardLine LineOf(std::string raw, std::string_view unfolded) {
  const std::size_t end = HeadEnd(unfolded);
  std::string head(unfolded.substr(0, end == std::string_view::npos ? unfolded.size() : end));
  std::string_view name = std::string_view(head).substr(0, head.find(';'));
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  // `name` is a view into `head`, so `head` is copied here; moving it could leave the view
  // dangling before Upper reads it.
  return {std::move(raw), head, Upper(name)};
}

// The properties of a card (of every card of the text, in order); a line
// that begins with a blank continues the one before.
std::vector<TCardLine> CardLines(std::string_view text) {
  std::vector<TCardLine> lines;
  std::string raw, unfolded;
  const auto flush = [&] {
    if (!raw.empty()) lines.push_back(LineOf(std::move(raw), unfolded));
    raw.clear();
    unfolded.clear();
  };
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A blank at the start continues a property only if one is open; after an empty line or at the
    // start of the text it begins a new one.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !raw.empty()) {
      // Folds are always joined with CR LF, even when the input had bare LF, because ValueOf looks
      // for exactly that pair.
      raw.append("\r\n").append(line);
      unfolded.append(line.substr(1));
      continue;
    }
    flush();
    if (line.empty()) continue;
    raw = line;
    unfolded = line;
  }
  // The last property has no following line to close it.
  flush();
  return lines;
}

std::string ValueOf(const TCardLine& line) {
  std::string unfolded;
  for (std::string_view rest = line.raw; !rest.empty();) {
    const std::size_t br = rest.find("\r\n");
    unfolded.append(rest.substr(0, br));
    // Skips CR, LF and the one blank that marks the fold; further blanks belong to the value.
    rest.remove_prefix(br == std::string_view::npos ? rest.size() : br + 3);
  }
  const std::size_t end = HeadEnd(unfolded);
  return end == std::string::npos ? std::string() : unfolded.substr(end + 1);
}

}  // namespace

TFields FieldsOfRow(RowRef row) {
  TFields fields;
  for (FieldRef f : row)
    if (f.TypeCode != kCardUidCode) fields.emplace_back(f.TypeCode, std::string(f.Value));
  return fields;
}

std::string UidOfRow(RowRef row) {
  for (FieldRef f : row)
    if (f.TypeCode == kCardUidCode) return std::string(f.Value);
  return {};
}

// `fields` should not hold kCardUidCode, or the row would get two identities.
void WriteRow(TTelBase& rows, int row, const TFields& fields, const std::string& uid) {
  rows.ClearRow(row);
  for (const auto& [code, value] : fields) rows.AddField(row, code, value);
  rows.AddField(row, kCardUidCode, uid);
}

// Order counts only within one code: (1,a) (2,b) (1,c) hashes like (1,a) (1,c) (2,b). A code
// without fields gets no entry, so a deleted property shows as a missing key.
TPropertyHashes HashesOf(const TFields& fields) {
  std::map<unsigned char, TFnv> hashes;
  for (const auto& [code, value] : fields) {
    TFnv& hash = hashes[code];
    hash.Add(value);
    hash.Add(std::string_view("\0", 1));  // values end, so "ab" + "c" is not "a" + "bc"
  }
  TPropertyHashes out;
  for (const auto& [code, hash] : hashes) out[code] = hash.value;
  return out;
}

// Code 5 with hash 0x1f gives 05 and then 000000000000001f. The map's order and the fixed width
// make equal hashes give equal text, with no separators needed.
std::string FingerprintOf(const TPropertyHashes& hashes) {
  std::string out;
  char item[24];
  for (const auto& [code, hash] : hashes) {
    std::snprintf(item, sizeof item, "%02x%016llx", code, static_cast<unsigned long long>(hash));
    out += item;
  }
  return out;
}

TPropertyHashes ParseFingerprint(std::string_view fingerprint) {
  TPropertyHashes out;
  // Each item is 18 characters long; a shorter rest at the end is ignored.
  for (; fingerprint.size() >= 18; fingerprint.remove_prefix(18)) {
    const std::string item(fingerprint.substr(0, 18));
    out[static_cast<unsigned char>(std::stoul(item.substr(0, 2), nullptr, 16))] =
        std::stoull(item.substr(2), nullptr, 16);
  }
  return out;
}

std::string CardUid(std::string_view card) {
  for (const TCardLine& line : CardLines(card))
    if (line.name == "UID") return ValueOf(line);
  return {};
}

std::string NewUid() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> byte(0, 255);
  std::string uid;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits, 36
    // characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
    unsigned b = byte(device);
    if (i == 6) b = (b & 0x0F) | 0x40;  // version 4, random
    if (i == 8) b = (b & 0x3F) | 0x80;  // the RFC 4122 variant
    uid += kHex[b >> 4];
    uid += kHex[b & 15];
  }
  return uid;
}

std::string CardFileName(const std::string& uid) {
  // An empty or long UID, or one with a character such as ':' or '/', is not used as a file name;
  // its hash is, which is equally repeatable.
  bool plain = !uid.empty() && uid.size() <= 100;
  for (char c : uid) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '@');
  if (plain) return uid + ".vcf";
  TFnv hash;
  hash.Add(uid);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.vcf", static_cast<unsigned long long>(hash.value));
  return name;
}

TCardMapper::TCardMapper() : scratch_(std::make_unique<TTelBase>()) {}
TCardMapper::~TCardMapper() = default;

TFields TCardMapper::FieldsOfCard(std::string_view card) {
  const exchange::ExchangeTable table = exchange::ReadVCards(card);
  exchange::ImportBatch batch = exchange::BuildRows(table, exchange::ProposeCodes(table, scratch_->Types()));
  TFields fields;
  // Only the first row is used, so further cards in the text are ignored.
  if (batch.rows.empty()) return fields;
  for (auto& field : batch.rows.front())
    if (field.first != kCardUidCode) fields.push_back(std::move(field));
  return fields;
}

// A property is mapped when the exchange mapping gives a value of it a
// field type: asked once per head, with a stand-in value.
bool TCardMapper::Mapped(std::string_view head) {
  // Answers are kept for the mapper's lifetime by the full head, so the same name with other
  // parameters is asked separately.
  if (auto known = mapped_.find(head); known != mapped_.end()) return known->second;
  const exchange::ExchangeTable table =
      exchange::ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + std::string(head) + ":x\r\nEND:VCARD\r\n");
  bool mapped = false;
  for (unsigned char code : exchange::ProposeCodes(table, scratch_->Types())) mapped = mapped || code != 0;
  return mapped_.emplace(std::string(head), mapped).first->second;
}

std::string TCardMapper::CardOfFields(const TFields& fields, const std::string& uid, std::string_view lastCard) {
  // The scratch database is reused, so the row of the previous call must go first or it would be
  // exported too.
  scratch_->SetRowCount(0);
  const int row = scratch_->AddRow();
  for (const auto& [code, value] : fields) scratch_->AddField(row, code, value);
  std::string body;
  for (const TCardLine& line : CardLines(exchange::ExportVCard(*scratch_)))
    if (line.name != "BEGIN" && line.name != "END" && line.name != "VERSION") body += line.raw + "\r\n";
  const std::string uidLine = "UID:" + uid + "\r\n";
  if (lastCard.empty()) return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + uidLine + "END:VCARD\r\n";
  std::string card;
  bool hasUid = false;
  // With a last card of BEGIN, VERSION, UID, an old TEL, PHOTO and END, and a new TEL in `fields`,
  // the result is BEGIN, VERSION, UID, PHOTO, the new TEL and END.
  for (const TCardLine& line : CardLines(lastCard)) {
    if (line.name == "END") {
      card += body + (hasUid ? "" : uidLine);
    } else if (line.name != "BEGIN" && line.name != "VERSION" && line.name != "UID" && Mapped(line.head)) {
      continue;
    }
    // A UID line of the last card is kept as it stands, and `uid` is written only when none came
    // before END.
    hasUid = hasUid || line.name == "UID";
    card += line.raw + "\r\n";
  }
  return card;
}

}  // namespace dorvanel::sync
