#pragma once
// The input line: one line of text that the search reads, matched against
// the field types of its Mask in its search mode. 121 x 17, no wrap, no
// scroll bars; Enter starts a search instead of breaking the line, and a
// pasted line break becomes a space.

#include "FmemoEx.h"

#include <cstdint>
#include <string>

namespace dorvanel {

class TFeditEx : public TFmemoEx {
  Q_OBJECT

 public:
  explicit TFeditEx(QWidget* parent = nullptr);

  // 0 words starting with the text, 1 words containing it, 2 a mask.
  std::uint8_t SearchMode() const { return searchMode_; }
  void SetSearchMode(std::uint8_t mode) { searchMode_ = mode; }

  // The text of "Что это такое?": what the line searches and how.
  std::string Description() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  std::uint8_t searchMode_ = 0;
};

}  // namespace dorvanel
