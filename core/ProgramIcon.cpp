#include "ProgramIcon.h"

#include <cstdint>

namespace dorvanel {

namespace {

constexpr int kSize = 16;

// The picture, top row first: '#' the letter, '.' the background, ' ' clear.
constexpr const char* kPicture[kSize] = {
    " .............. ", "................", "...#######......", "...##....###....",
    "...##......##...", "...##.......##..", "...##.......##..", "...##.......##..",
    "...##.......##..", "...##.......##..", "...##.......##..", "...##......##...",
    "...##....###....", "...#######......", "................", " .............. ",
};

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLe(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

constexpr std::size_t kHeader = 6;   // reserved, type 1 (icon), image count
constexpr std::size_t kEntry = 16;   // one directory entry per image

}  // namespace

std::string BuiltInIcon() {
  constexpr std::uint32_t kPixels = kSize * kSize * 4;
  constexpr std::uint32_t kMask = kSize * 4;  // 1 bit per pixel, rows padded to 32 bits
  constexpr std::uint32_t kImage = 40 + kPixels + kMask;
  std::string ico;
  PutLe(ico, 0, 2);
  PutLe(ico, 1, 2);
  PutLe(ico, 1, 2);
  ico += {char(kSize), char(kSize), 0, 0};  // width, height, no palette, reserved
  PutLe(ico, 1, 2);                         // planes
  PutLe(ico, 32, 2);                        // bits per pixel
  PutLe(ico, kImage, 4);
  PutLe(ico, kHeader + kEntry, 4);
  // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
  PutLe(ico, 40, 4);
  PutLe(ico, kSize, 4);
  PutLe(ico, 2 * kSize, 4);
  PutLe(ico, 1, 2);
  PutLe(ico, 32, 2);
  PutLe(ico, 0, 4);
  PutLe(ico, kPixels + kMask, 4);
  for (int i = 0; i < 4; ++i) PutLe(ico, 0, 4);
  for (int y = kSize - 1; y >= 0; --y)  // bottom row first
    for (int x = 0; x < kSize; ++x) {
      const char c = kPicture[y][x];
      PutLe(ico, c == '#' ? 0xFFFFFFFFu : c == '.' ? 0xFF1E5AB0u : 0u, 4);  // 0xAARRGGBB
    }
  for (int y = kSize - 1; y >= 0; --y) {
    std::uint32_t bits = 0;  // set bits are transparent, the first pixel in the high bit
    for (int x = 0; x < kSize; ++x)
      if (kPicture[y][x] == ' ') bits |= 0x8000u >> x;
    ico += {char(bits >> 8), char(bits & 0xFF), 0, 0};
  }
  return ico;
}

bool IsIconFile(std::string_view bytes) {
  if (bytes.size() < kHeader || GetLe(bytes, 0, 2) != 0 || GetLe(bytes, 2, 2) != 1) return false;
  const std::uint32_t count = GetLe(bytes, 4, 2);
  if (count == 0 || kHeader + count * kEntry > bytes.size()) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeader + i * kEntry;
    const std::uint64_t size = GetLe(bytes, entry + 8, 4), offset = GetLe(bytes, entry + 12, 4);
    if (size == 0 || offset < kHeader + count * kEntry || offset + size > bytes.size()) return false;
  }
  return true;
}

}  // namespace dorvanel
