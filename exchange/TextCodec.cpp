#include "TextCodec.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace dorvanel::exchange {
namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a well-formed sequence at text[i] of length n, or -1.
long CodePoint(std::string_view text, std::size_t i, std::size_t n) {
  if (n == 0 || i + n > text.size()) return -1;
  long cp = static_cast<unsigned char>(text[i]) & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (n == 1) return static_cast<unsigned char>(text[i]);
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

// The wide encodings: iconv's name, the bytes of a unit and their order.
// UTF-32 comes first, since its little-endian mark starts as UTF-16's does.
struct TWideForm {
  TextEncoding encoding;
  const char* iconvName;
  std::size_t unit;
  bool littleEndian;
};
constexpr TWideForm kWideForms[] = {
    {TextEncoding::Utf32Le, "UTF-32LE", 4, true},
    {TextEncoding::Utf32Be, "UTF-32BE", 4, false},
    {TextEncoding::Utf16Le, "UTF-16LE", 2, true},
    {TextEncoding::Utf16Be, "UTF-16BE", 2, false},
};

const TWideForm& WideForm(TextEncoding e) {
  for (const TWideForm& form : kWideForms)
    if (form.encoding == e) return form;
  throw std::logic_error("no wide encoding");
}

// The byte-order mark, U+FEFF, as `form` writes it.
std::string MarkOf(const TWideForm& form) {
  constexpr std::uint32_t kMark = 0xFEFF;
  std::string bytes;
  for (std::size_t i = 0; i < form.unit; ++i) {
    const std::size_t shift = 8 * (form.littleEndian ? i : form.unit - 1 - i);
    bytes += static_cast<char>((kMark >> shift) & 0xFF);
  }
  return bytes;
}

// The whole of `bytes` through `cd`; what it cannot convert becomes U+FFFD
// and the converter steps over `unit` bytes.
std::string Convert(iconv_t cd, std::string_view bytes, std::size_t unit) {
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size(), done = 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* to = out.data() + done;
    std::size_t outLeft = out.size() - done;
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
    done = out.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {  // EILSEQ, or EINVAL at a cut-off end
      if (out.size() - done < 3) out.resize(out.size() * 2);
      std::memcpy(out.data() + done, "\uFFFD", 3);  // as UTF-8
      done += 3;
      const std::size_t step = std::min(unit, inLeft);
      in += step;
      inLeft -= step;
    }
  }
  out.resize(done);
  return out;
}

class TIconv {
 public:
  explicit TIconv(const char* from) : cd_(iconv_open("UTF-8", from)) {}
  ~TIconv() {
    if (Valid()) iconv_close(cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Whether every second byte of the start is zero and the others are not
// (UTF-16LE when the zeros follow, BE when they lead).
std::optional<TextEncoding> ZeroBytePattern(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
  if (n < 4) return std::nullopt;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    evenZeros += bytes[i] == '\0';
    oddZeros += bytes[i + 1] == '\0';
  }
  const std::size_t units = n / 2;
  if (oddZeros * 10 >= units * 9 && evenZeros * 10 < units) return TextEncoding::Utf16Le;
  if (evenZeros * 10 >= units * 9 && oddZeros * 10 < units) return TextEncoding::Utf16Be;
  return std::nullopt;
}

// The Windows-1251 byte of each two-byte sequence (lead 0xC2..0xDF, its
// second byte), 0 when the code page lacks the character: the whole of
// Cyrillic and the Latin-1 signs of the code page without a search.
using TwoByteTable = std::array<std::array<unsigned char, 64>, 32>;
constexpr TwoByteTable MakeTwoByteTable() {
  TwoByteTable table{};
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t cp = b >= 0xC0 ? 0x0410 + (b - 0xC0) : cp1251::kHigh[b - 0x80];
    if (cp >= 0x80 && cp < 0x800) table[(cp >> 6) & 0x1F][cp & 0x3F] = static_cast<unsigned char>(b);
  }
  return table;
}
constexpr TwoByteTable kTwoByte = MakeTwoByteTable();

// The ASCII bytes copied as they are: all but the line breaks.
constexpr std::array<bool, 256> MakePlainTable() {
  std::array<bool, 256> plain{};
  for (int b = 0; b < 0x80; ++b) plain[b] = b != '\r' && b != '\n';
  return plain;
}
constexpr std::array<bool, 256> kPlain = MakePlainTable();

}  // namespace

// Whether the 8 bytes at p are all ASCII.
bool AsciiWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (i + 8 <= bytes.size() && AsciiWord(bytes.data() + i)) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = SequenceLength(static_cast<unsigned char>(bytes[i]));
    if (CodePoint(bytes, i, n) < 0) return false;
    i += n;
  }
  return true;
}

std::string_view WithoutUtf8Mark(std::string_view text) {
  constexpr std::string_view kMark = "\uFEFF";  // as UTF-8
  return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  for (const TWideForm& form : kWideForms)
    if (bytes.starts_with(MarkOf(form))) return form.encoding;
  if (std::optional<TextEncoding> wide = ZeroBytePattern(bytes)) return *wide;
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

bool IsWide(TextEncoding e) { return e != TextEncoding::Utf8 && e != TextEncoding::Cp1251; }

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1251) return Cp1251ToUtf8(bytes);
  if (encoding == TextEncoding::Utf8) return std::string(WithoutUtf8Mark(bytes));
  const TWideForm& form = WideForm(encoding);
  const TIconv cd(form.iconvName);
  const std::string text = Convert(cd.Get(), bytes, form.unit);
  return std::string(WithoutUtf8Mark(text));
}

std::string WideToUtf8(std::string_view bytes) {
  const TextEncoding encoding = DetectEncoding(bytes.substr(0, 4096));
  return IsWide(encoding) ? DecodeText(bytes, encoding) : std::string(bytes);
}

// --- CHARSET -----------------------------------------------------------------

struct TCharsetDecoder::Converters {
  std::map<std::string, std::unique_ptr<TIconv>> byName;  // upper-case names
};

TCharsetDecoder::TCharsetDecoder() : converters_(std::make_unique<Converters>()) {}
TCharsetDecoder::~TCharsetDecoder() = default;

std::optional<std::string> TCharsetDecoder::Decode(std::string_view bytes, std::string_view charset) {
  const std::string name = AsciiUpper(charset);
  if (name.empty()) return DecodeText(bytes, IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251);
  if (name == "UTF-8" || name == "UTF8" || name == "US-ASCII") return std::string(bytes);
  std::unique_ptr<TIconv>& cd = converters_->byName[name];
  if (!cd) cd = std::make_unique<TIconv>(name.c_str());
  if (!cd->Valid()) return std::nullopt;
  return Convert(cd->Get(), bytes, 1);
}

// --- Windows-1251 ------------------------------------------------------------

std::size_t Cp1251Changes::Replaced() const {
  std::size_t n = 0;
  for (const auto& [kind, count] : replaced) n += count;
  return n;
}

std::size_t Cp1251Changes::Transliterated() const {
  std::size_t n = 0;
  for (const auto& [kind, count] : transliterated) n += count;
  return n;
}

struct TCp1251Encoder::Transliteration {
  std::unique_ptr<icu::Transliterator> latin;  // null when ICU could not make it
  const icu::Normalizer2* nfc = nullptr;
};

TCp1251Encoder::TCp1251Encoder() = default;
TCp1251Encoder::~TCp1251Encoder() = default;

TCp1251Encoder::Transliteration& TCp1251Encoder::Tools() {
  if (!transliteration_) {
    transliteration_ = std::make_unique<Transliteration>();
    UErrorCode error = U_ZERO_ERROR;
    transliteration_->latin.reset(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; NFC; Latin-ASCII", UTRANS_FORWARD, error));
    if (U_FAILURE(error)) transliteration_->latin.reset();
    error = U_ZERO_ERROR;
    transliteration_->nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error)) transliteration_->nfc = nullptr;
  }
  return *transliteration_;
}

// Latin letters with marks lose them, ligatures and ß are spelled out, the
// Latin letters without a decomposition (ł, ø, đ) get their base letter.
std::string TCp1251Encoder::Transliterated(std::string_view character) {
  if (!Tools().latin) return {};
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(character.data(), static_cast<int32_t>(character.size())));
  transliteration_->latin->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

void TCp1251Encoder::Append(std::string_view utf8, std::string& out, Cp1251Changes& changes) {
  long previous = -1;  // the code point last written, for a combining mark after it
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t run = i;
    while (run < utf8.size() && kPlain[static_cast<unsigned char>(utf8[run])]) ++run;
    if (run > i) {
      out.append(utf8.data() + i, run - i);
      previous = static_cast<unsigned char>(utf8[run - 1]);
      i = run;
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {  // a line break
      out += "\r\n";
      i += lead == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
      previous = lead;
      continue;
    }
    const std::size_t n = SequenceLength(lead);
    // Cyrillic, the most of what comes here: two bytes the table knows.
    if (n == 2 && i + 1 < utf8.size() && (utf8[i + 1] & 0xC0) == 0x80) {
      if (const unsigned char byte = kTwoByte[lead & 0x1F][utf8[i + 1] & 0x3F]) {
        out += static_cast<char>(byte);
        previous = ((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
        i += 2;
        continue;
      }
    }
    const long cp = CodePoint(utf8, i, n);
    if (cp < 0) {  // a malformed byte stands alone
      out += '?';
      ++changes.replaced["\uFFFD"];
      ++i;
      previous = -1;
      continue;
    }
    const unsigned char byte = n == 2 ? kTwoByte[lead & 0x1F][utf8[i + 1] & 0x3F]
                                      : UnicodeToCp1251(static_cast<char32_t>(cp)).value_or(0);
    const std::string_view character = utf8.substr(i, n);
    i += n;
    if (byte != 0) {
      out += static_cast<char>(byte);
      previous = cp;
      continue;
    }
    if (u_getCombiningClass(static_cast<UChar32>(cp)) != 0 || u_charType(static_cast<UChar32>(cp)) == U_NON_SPACING_MARK) {
      // A mark after its letter: the composed letter when the code page has
      // it (и + breve is й), else the letter alone.
      if (Tools().nfc && previous >= 0) {
        const UChar32 composed = Tools().nfc->composePair(static_cast<UChar32>(previous), static_cast<UChar32>(cp));
        if (composed >= 0) {
          if (std::optional<unsigned char> b = UnicodeToCp1251(static_cast<char32_t>(composed)); b && !out.empty()) {
            out.back() = static_cast<char>(*b);
            previous = composed;
            continue;
          }
        }
      }
      ++changes.marksDropped;
      continue;
    }
    const std::string latin = Transliterated(character);
    std::optional<std::string> bytes = latin.empty() || latin == character ? std::nullopt : Utf8ToCp1251(latin);
    std::string kind(character);
    if (bytes) {
      out += *bytes;
      ++changes.transliterated[kind + "→" + latin];
    } else {
      out += '?';
      ++changes.replaced[kind];
    }
    previous = cp;
  }
}

std::string Cp1251OrQuestionMarks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = SequenceLength(static_cast<unsigned char>(utf8[i]));
    const long cp = CodePoint(utf8, i, n);
    const std::optional<unsigned char> byte = cp < 0 ? std::nullopt : UnicodeToCp1251(static_cast<char32_t>(cp));
    out += byte ? static_cast<char>(*byte) : '?';
    i += cp < 0 ? 1 : n;
  }
  return out;
}

std::string TCp1251Encoder::Encode(std::string_view utf8, Cp1251Changes& changes) {
  std::string out;
  out.reserve(utf8.size());
  Append(utf8, out, changes);
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace dorvanel::exchange
