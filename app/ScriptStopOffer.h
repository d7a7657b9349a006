#pragma once
// While alive, the script machine's poll (RunControl.h) belongs to the
// window: every poll processes pending events, so the window stays usable,
// and once the run has lasted `after` the stop offer (TScriptStopDialog) is
// shown; the run stops at the next poll after its button is pressed.

#include <chrono>
#include <memory>

class QWidget;

namespace dorvanel {

class TScriptStopDialog;

inline constexpr std::chrono::milliseconds kStopOfferAfter{2000};

class TScriptStopOffer {
 public:
  explicit TScriptStopOffer(QWidget* parent, std::chrono::milliseconds after = kStopOfferAfter);
  ~TScriptStopOffer();
  TScriptStopOffer(const TScriptStopOffer&) = delete;
  TScriptStopOffer& operator=(const TScriptStopOffer&) = delete;

  // The offer while shown; nullptr before.
  TScriptStopDialog* Dialog() const { return dialog_.get(); }

 private:
  bool Poll();

  QWidget* parent_;
  std::chrono::steady_clock::time_point offerAt_;
  std::unique_ptr<TScriptStopDialog> dialog_;
};

}  // namespace dorvanel
