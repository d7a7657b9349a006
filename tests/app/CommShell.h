#pragma once
// A stand-in for the desktop's shell: it records what the program asks it
// to open and starts nothing.

#include "ShellOpen.h"

#include <QString>

#include <vector>

namespace dorvanel::test {

struct ShellCall {
  QString target, parameters;
  bool operator==(const ShellCall&) const = default;
};

class RecordingShell : public TShell {
 public:
  RecordingShell() { SetShell(this); }
  ~RecordingShell() override { SetShell(nullptr); }
  int Open(const QString& target, const QString& parameters) override {
    calls.push_back({target, parameters});
    return 42;
  }
  std::vector<ShellCall> calls;
};

inline void PrintTo(const ShellCall& call, std::ostream* out) {
  *out << '(' << call.target.toStdString() << ", " << call.parameters.toStdString() << ')';
}

}  // namespace dorvanel::test
