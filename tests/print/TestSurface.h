#pragma once
// A print surface of fixed measures for layout tests and the benchmark:
// every character is `charWidth` pixels wide unless `widths` says otherwise,
// every non-empty text `lineHeight` pixels high, and whatever is drawn is
// recorded with the page it is on.

#include "PrintSurface.h"

#include <map>
#include <string>
#include <vector>

namespace dorvanel::test {

class TTestSurface : public TPrintSurface {
 public:
  struct Text {
    int page, x, y;
    std::string text;
  };
  struct Fill {
    TPrintRect rect;
    std::uint32_t color;
  };

  // Measures.
  int pageWidth = 1000, pageHeight = 1000;
  int charWidth = 10, lineHeight = 12;
  std::map<char, int> widths;
  // Behaviour.
  bool hasPrinter = true;
  bool record = true;
  int abortAtPage = 0;  // the job counts as aborted once this page is begun (0: never)

  // What happened.
  std::string title;
  int copies = 0;
  int page = 0;  // pages begun
  bool begun = false, ended = false;
  int processed = 0;
  std::vector<Text> texts;
  std::vector<Fill> fills;
  std::vector<std::string> errors;
  std::vector<TPrintFont> fonts;

  void SetTitle(const std::string& t) override { title = t; }
  bool SetCopies(int n) override {
    copies = n;
    return hasPrinter;
  }
  void BeginDoc() override {
    begun = true;
    page = 1;
  }
  void EndDoc() override { ended = true; }
  void NewPage() override { ++page; }
  bool Aborted() const override { return abortAtPage > 0 && page >= abortAtPage; }
  int PageWidth() const override { return pageWidth; }
  int PageHeight() const override { return pageHeight; }
  void SetFont(const TPrintFont& font) override {
    if (record) fonts.push_back(font);
  }
  int TextWidth(std::string_view text) override {
    int width = 0;
    for (char c : text) {
      auto it = widths.find(c);
      width += it == widths.end() ? charWidth : it->second;
    }
    return width;
  }
  int TextHeight(std::string_view text) override { return text.empty() ? 0 : lineHeight; }
  void TextOut(int x, int y, std::string_view text) override {
    if (record) texts.push_back({page, x, y, std::string(text)});
  }
  void FillRect(const TPrintRect& rect, std::uint32_t color) override {
    if (record) fills.push_back({rect, color});
  }
  void ProcessMessages() override { ++processed; }
  void ErrorBox(const std::string& text, const std::string&) override { errors.push_back(text); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Text& t : texts) lines.push_back(t.text);
    return lines;
  }
};

}  // namespace dorvanel::test
