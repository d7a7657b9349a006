#pragma once
// What the text printer needs of a printer: a page to draw text on, the
// measures of text in the current font, and the few steps of a print job.
// The Qt surface draws on a real printer or a PDF file; tests and the
// benchmark use a surface of fixed character widths. Lengths are device
// pixels; text is Windows-1251.

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvanel {

struct TPrintRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TPrintRect&) const = default;
};

// A font as the configurations store it: name, size in points, style bits
// (1 bold, 2 italic, 4 underline, 8 strike-out) and a 32-bit colour value.
// An empty name or a size of 0 stands for the platform's default font.
struct TPrintFont {
  std::string Name;
  int Size = 0;
  int Style = 0;
  std::uint32_t Color = 0;
  bool operator==(const TPrintFont&) const = default;
};

class TPrintSurface {
 public:
  virtual ~TPrintSurface() = default;

  virtual void SetTitle(const std::string& title) = 0;
  // False when there is no printer to print on; no job is started then.
  virtual bool SetCopies(int copies) = 0;
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void NewPage() = 0;
  // The user (or the print system) has cancelled the job.
  virtual bool Aborted() const = 0;

  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  virtual void SetFont(const TPrintFont& font) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  // 0 for an empty text.
  virtual int TextHeight(std::string_view text) = 0;
  // (x, y) is the top left corner of the text.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void FillRect(const TPrintRect& rect, std::uint32_t color) = 0;

  // The user interface: pending window messages, and a modal error box.
  virtual void ProcessMessages() = 0;
  virtual void ErrorBox(const std::string& text, const std::string& caption) = 0;
};

}  // namespace dorvanel
