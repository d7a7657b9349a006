#pragma once
// One QApplication for a whole widget-test executable (offscreen platform,
// set by ctest), created on first use.

#include <QApplication>

namespace dorvanel::test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "dorvanel-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace dorvanel::test
