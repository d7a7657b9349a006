#pragma once
// The settings dialogs over the test panel: standard dialogs answered in
// place of the user, the one script editor, and a way to press a dialog's
// buttons while it is "shown".

#include "PanelFixture.h"

#include "SetupDialogs.h"
#include "fmEditScript.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

#include <deque>
#include <functional>
#include <optional>

namespace dorvanel::test {

// Exec runs `onExec` on the dialog (which may press its buttons) and gives
// the dialog's result, so a test that presses nothing has cancelled.
// Colour and font dialogs answer from queues (empty or nullopt: cancelled).
class FakeDialogs : public TSetupDialogs {
 public:
  std::function<void(QDialog&)> onExec;
  std::deque<std::optional<std::uint32_t>> colors;
  std::deque<std::optional<TFontChoice>> fonts;
  std::vector<std::uint32_t> colorPresets;  // what each colour dialog started from
  std::vector<TFontChoice> fontPresets;
  int execs = 0;

  int Exec(QDialog& dialog) override {
    ++execs;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (onExec) onExec(dialog);
    dialog.hide();
    return dialog.result();
  }
  bool ChooseColor(QWidget*, std::uint32_t& color) override {
    colorPresets.push_back(color);
    return Answer(colors, color);
  }
  bool ChooseFont(QWidget*, TFontChoice& font) override {
    fontPresets.push_back(font);
    return Answer(fonts, font);
  }

 private:
  template <class T>
  static bool Answer(std::deque<std::optional<T>>& queue, T& value) {
    if (queue.empty()) return false;
    std::optional<T> answer = queue.front();
    queue.pop_front();
    if (answer) value = *answer;
    return answer.has_value();
  }
};

// The button of `dialog` whose caption is `caption` (UTF-8).
inline QAbstractButton* ButtonOf(QWidget& dialog, const char* caption) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

// Clicks it with the mouse, as a user would: a check box or radio button on
// its box, which is all of it that takes a click when its caption is short.
inline void Click(QWidget& dialog, const char* caption) {
  QAbstractButton* button = ButtonOf(dialog, caption);
  if (!button) return;
  const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  const QPoint at = box ? QPoint(6, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

class DialogTest : public PanelTest {
 protected:
  // Runs `steps` while the dialog is shown, then presses `finish` ("ОК" or
  // "Отмена"; nullptr: the window is closed). The script editor, shown from
  // the dialog, runs inEditor_ instead.
  void WhenShown(std::function<void(QDialog&)> steps, const char* finish) {
    dialogs_.onExec = [this, steps = std::move(steps), finish](QDialog& dialog) {
      if (auto* editor = qobject_cast<TfmEditScript*>(&dialog)) {
        if (inEditor_) inEditor_(*editor);
        return;
      }
      if (steps) steps(dialog);
      if (finish) Click(dialog, finish);
      else dialog.close();
    };
  }

  FakeDialogs dialogs_;
  TfmEditScript editor_{&window_};
  // What the user does in the script editor when a dialog shows it.
  std::function<void(TfmEditScript&)> inEditor_;
};

}  // namespace dorvanel::test
