#pragma once
// The window configuration of the open database: "SCIN/" + ConfigName in
// its file. Loading applies the stored look to the main window, its bars,
// the results list and the configuration panel with its controls; saving
// collects it back. The stored keys themselves are WindowConfig.h and
// ControlDesc.h.

#include "WindowConfig.h"

#include <QPalette>

#include <cstdint>
#include <string>

class QWidget;

namespace dorvanel {

class TMainForm;
class TOpenDatabase;

// The main window's caption for the open database: its name, the
// configuration's name, and a mark when the file is read-only.
QString DatabaseCaption(const TOpenDatabase& db);

class TWindowConfiguration {
 public:
  explicit TWindowConfiguration(TMainForm& form) : form_(form) {}

  // Loads the database's ConfigName; a missing entry gives every default and an
  // empty panel.
  void Load();
  // Writes the configuration as `name` into the database file at once.
  void Save(const std::string& name);

  void Apply(const TWindowConfig& window);
  // The results list's part: its script, font, colours, border, type names,
  // hints and visible types.
  void ApplyList(const TWindowConfig& w);
  TWindowConfig Collect() const;
  // The panel, the strip and the status bar take the window's colour again,
  // the list the window background, the menu bar the menu text colour.
  void ResetColours();

  // The colour values of the strip, the menu bar's text and the status bar,
  // kept on the widget as they were set.
  static void SetPartColor(QWidget* part, QPalette::ColorRole role, std::uint32_t color);
  static std::uint32_t PartColor(const QWidget* part, std::uint32_t def);

 private:
  void ApplyWindow(const TWindowConfig& w);
  void ApplyColours(const TWindowConfig& w);

  TMainForm& form_;
};

}  // namespace dorvanel
