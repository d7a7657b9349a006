#include "TextCodec.h"

#include "Cp1251.h"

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

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = SequenceLength(static_cast<unsigned char>(bytes[i]));
    if (n == 0 || i + n > bytes.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1251) return Cp1251ToUtf8(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

std::string DecodeCharset(std::string_view bytes, std::string_view charset) {
  const std::string name = AsciiUpper(charset);
  if (name == "WINDOWS-1251" || name == "CP1251" || name == "CP-1251") return Cp1251ToUtf8(bytes);
  if (name == "ISO-8859-1" || name == "US-ASCII" || name == "LATIN1") return Latin1ToUtf8(bytes);
  if (name == "UTF-8") return std::string(bytes);
  return DecodeText(bytes, DetectEncoding(bytes));
}

std::string ToCp1251Counting(std::string_view utf8, std::size_t& replaced) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = SequenceLength(static_cast<unsigned char>(utf8[i]));
    const std::string_view sequence = utf8.substr(i, n);
    if (n == 0 || sequence.size() < n || !IsValidUtf8(sequence)) {
      out += '?';  // a malformed byte stands alone
      ++replaced;
      ++i;
      continue;
    }
    std::optional<std::string> byte = Utf8ToCp1251(sequence);
    if (byte) {
      out += *byte;
    } else {
      out += '?';
      ++replaced;
    }
    i += n;
  }
  return out;
}

std::string CrLfLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace dorvanel::exchange
