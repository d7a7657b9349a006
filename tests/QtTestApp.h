#pragma once
// One QApplication for a whole widget-test executable (offscreen platform,
// set by ctest), created on first use and kept until the process ends.

#include <QApplication>

namespace dorvanel::test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "dorvanel-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down among the other statics at exit crashes.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace dorvanel::test
