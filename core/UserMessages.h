#pragma once
// How the core shows a message box without knowing the window toolkit: the
// window installs a sink at start; without one nothing is shown (tests, the
// command-line tool). The text and caption are Windows-1251.

#include <string>

namespace dorvanel {

// YesNoSafeNo: "Да" and "Нет", with "Нет" the default (Enter) and Escape,
// for a question whose "Да" loses something.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoSafeNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // A modal box without owner window; returns the button pressed.
  virtual MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                                   MessageButtons buttons) = 0;
};

// The process-wide sink; the caller keeps ownership. nullptr removes it.
void SetUserMessages(UserMessages* sink);
UserMessages* GetUserMessages();

}  // namespace dorvanel
