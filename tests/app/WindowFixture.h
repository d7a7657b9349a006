#pragma once
// The main window of a test: its own program folder (catalogue, KVELT.ini,
// databases) so tests may run in parallel, the script engine with the host
// functions, and dialogs that answer in place of the user.

#include "Dialogs.h"
#include "MainForm.h"
#include "OpenDatabase.h"
#include "SettingsFile.h"
#include "QtTestApp.h"
#include "ReadOnlyPlace.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <optional>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dorvanel::test {

// Answers file dialogs from a queue (empty: cancelled) and message boxes
// from another (empty: OK), and records every message and error box
// instead of showing it.
class TestDialogs : public TDialogs {
 public:
  std::deque<QString> files;
  std::deque<MessageAnswer> answers;
  QStringList messages, captions, errors;
  std::function<void(QDialog&)> onExec;
  // Answers of input boxes and colour dialogs (empty or nullopt: cancelled), in order.
  std::deque<std::optional<QString>> inputs;
  std::deque<std::optional<std::uint32_t>> colors;
  std::deque<std::optional<TFontChoice>> fonts;
  QStringList prompts;  // the input boxes' "caption|prompt|preset"

  QString OpenFile(QWidget*, const QString&, const QString&) override { return Next(); }
  QString SaveFile(QWidget*, const QString&, const QString&) override { return Next(); }
  MessageAnswer Message(QWidget*, const QString& text, const QString& caption, MessageButtons) override {
    messages << text;
    captions << caption;
    if (answers.empty()) return MessageAnswer::Ok;
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Questions with buttons of their own: each text is kept ("text|button|...
  // |safe index"), the answer is the next of `choices` (-1, none, when none is left).
  std::deque<int> choices;
  QStringList questions;
  int Choose(QWidget*, const QString& text, const QString&, const QStringList& buttons, int safe) override {
    questions << text + "|" + buttons.join(u'|') + "|" + QString::number(safe);
    if (choices.empty()) return -1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
  }
  void Error(QWidget*, const QString& text) override { errors << text; }
  int execAnswer = QDialog::Accepted;  // what every dialog shown answers
  int Exec(QDialog& dialog) override {
    if (onExec) onExec(dialog);
    return execAnswer;
  }
  bool InputQuery(QWidget*, const QString& caption, const QString& prompt, QString& text) override {
    prompts << caption + "|" + prompt + "|" + text;
    std::optional<QString> answer = Take(inputs);
    if (answer) text = *answer;
    return answer.has_value();
  }
  bool ChooseColor(QWidget*, std::uint32_t& color) override {
    std::optional<std::uint32_t> answer = Take(colors);
    if (answer) color = *answer;
    return answer.has_value();
  }
  bool ChooseFont(QWidget*, TFontChoice& font) override {
    std::optional<TFontChoice> answer = Take(fonts);
    if (answer) font = *answer;
    return answer.has_value();
  }

 private:
  template <class T>
  static std::optional<T> Take(std::deque<std::optional<T>>& queue) {
    std::optional<T> answer;
    if (!queue.empty()) {
      answer.swap(queue.front());
      queue.pop_front();
    }
    return answer;
  }
  QString Next() {
    if (files.empty()) return {};
    QString file = files.front();
    files.pop_front();
    return file;
  }
};

// (type code, UTF-8 value)
using Fields = std::vector<std::pair<char, std::string>>;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // A database file in the test's folder holding `rows` (and a splash
  // picture when `picture` is not empty), trusted to run what it holds, as
  // one the user made here (Trust).
  std::string MakeDatabase(const std::string& name, const std::vector<Fields>& rows,
                           const std::string& picture = "");
  // A database of `rows` in a folder of its own that this process cannot
  // write (ReadOnlyPlace.h) until the test ends; false from ReadOnlyHolds
  // when that cannot be arranged.
  std::string MakeReadOnlyDatabase(const std::vector<Fields>& rows);
  // Records that the user allows the database at `path` what it now holds.
  void Trust(const std::string& path);
  bool ReadOnlyHolds() const { return readOnly_ && readOnly_->Holds(); }
  // Opens `path` through "Открыть...".
  void OpenThroughMenu(const std::string& path);
  void Trigger(const char* command);
  // Shows the menu as a click on its bar button would (its opening rules run).
  void PopUp(QMenu* menu);

  std::filesystem::path folder_;
  QApplication& app_ = TestApp();
  TestDialogs dialogs_;
  TSettingsFile settings_;
  std::unique_ptr<TOpenDatabase> db_;  // the window's database, outliving it
  std::unique_ptr<TMainForm> form_;
  std::optional<ReadOnlyPlace> readOnly_;
};

}  // namespace dorvanel::test
