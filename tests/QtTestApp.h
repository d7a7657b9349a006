#pragma once
// One QApplication for a whole widget-test executable (offscreen platform,
// set by ctest), created on first use and kept until the process ends.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace dorvanel::test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "dorvanel-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down among the other statics at exit crashes.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Processes events until `done` holds or `ms` have passed; whether it held.
// Use it with ASSERT_TRUE: Qt's QTRY_ macros report to QtTest's own log and
// return quietly, so inside a gtest case a timeout would pass unseen.
template <class Done>
bool WaitUntil(Done done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace dorvanel::test
