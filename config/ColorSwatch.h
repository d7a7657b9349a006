#pragma once
// The small coloured square beside a colour button of a settings dialog: it
// shows a colour value (ColorValue.h) and keeps it as it was given, system
// colours included, so an unchanged colour is written back unchanged.

#include <QFrame>

#include <cstdint>

namespace dorvanel {

class TSetupDialogs;

class TColorSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit TColorSwatch(std::uint32_t color = 0, QWidget* parent = nullptr);

  std::uint32_t Color() const { return color_; }
  void SetColor(std::uint32_t color);
  // The colour dialog preset to the swatch's colour; the swatch changes only
  // when it is confirmed. True then.
  bool Choose(TSetupDialogs& dialogs);

 private:
  std::uint32_t color_;
};

}  // namespace dorvanel
