#pragma once
// The text conversions of the exchange files: bytes of a named character set
// to UTF-8 (iconv), and UTF-8 to the program's Windows-1251, where a
// character the code page lacks is first written in Latin letters (ä as a,
// ß as ss, ł as l, combining marks left out) and only then as "?", each
// change counted by its kind.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dorvanel::exchange {

// A file's encoding. The wide ones are told by their byte-order mark, or
// UTF-16 without one by its zero bytes (DetectEncoding).
enum class TextEncoding { Utf8, Cp1251, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

bool IsValidUtf8(std::string_view bytes);

// UTF-8 text without the byte-order mark it may start with.
std::string_view WithoutUtf8Mark(std::string_view text);

// A byte-order mark of UTF-32 or UTF-16 decides; else UTF-16 when every
// second byte of the start is zero (Latin text written by Windows without a
// mark); else UTF-8 when the bytes are valid UTF-8 (pure ASCII included),
// else Windows-1251.
TextEncoding DetectEncoding(std::string_view bytes);
bool IsWide(TextEncoding encoding);

// UTF-8 of bytes in `encoding`; a byte-order mark is dropped. A sequence the
// encoding cannot hold becomes U+FFFD, which the code page lacks and so is
// counted when the rows are built.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// A file as UTF-8 when it is UTF-16 or UTF-32, else its bytes as they are.
std::string WideToUtf8(std::string_view bytes);

// UTF-8 of bytes in a vCard CHARSET, any name iconv knows; without a name
// the bytes are taken as UTF-8 when they are valid UTF-8, else as
// Windows-1251. Nothing for a name iconv does not know. Keeps its
// converters, one a character set, for the values that follow.
class TCharsetDecoder {
 public:
  TCharsetDecoder();
  ~TCharsetDecoder();
  TCharsetDecoder(const TCharsetDecoder&) = delete;
  TCharsetDecoder& operator=(const TCharsetDecoder&) = delete;

  std::optional<std::string> Decode(std::string_view bytes, std::string_view charset);

 private:
  struct Converters;
  std::unique_ptr<Converters> converters_;
};

// What became of the characters Windows-1251 lacks: by kind ("ä→a",
// "日→?"), how many times. Combining marks left out count as one kind.
struct Cp1251Changes {
  std::map<std::string, std::size_t> transliterated;
  std::map<std::string, std::size_t> replaced;
  std::size_t marksDropped = 0;

  std::size_t Replaced() const;
  std::size_t Transliterated() const;
};

// Windows-1251 of UTF-8 text. A character the code page holds is looked up
// in a table; only one it lacks goes through the transliteration (ICU, made
// on first need and kept by the object).
class TCp1251Encoder {
 public:
  TCp1251Encoder();
  ~TCp1251Encoder();
  TCp1251Encoder(const TCp1251Encoder&) = delete;
  TCp1251Encoder& operator=(const TCp1251Encoder&) = delete;

  // Appends the Windows-1251 of `utf8` to `out`, line breaks of any kind
  // (CR LF, LF, CR) as CR LF, the program's line end; counts each change
  // into `changes`. A malformed byte becomes "?".
  void Append(std::string_view utf8, std::string& out, Cp1251Changes& changes);
  std::string Encode(std::string_view utf8, Cp1251Changes& changes);

 private:
  struct Transliteration;
  Transliteration& Tools();
  std::string Transliterated(std::string_view character);
  std::unique_ptr<Transliteration> transliteration_;
};

// Windows-1251 of UTF-8 text with "?" for each character the code page lacks
// (and each malformed byte), for comparing names; values go through
// TCp1251Encoder, which counts.
std::string Cp1251OrQuestionMarks(std::string_view utf8);

// ASCII letters upper-cased; other bytes kept.
std::string AsciiUpper(std::string_view text);

}  // namespace dorvanel::exchange
