#pragma once
// Small helpers the wizard's pages share.

#include <QString>
#include <QWidget>

namespace dorvanel::mortak {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A widget the user acts on, named for screen readers and test tools.
template <class W>
W* Named(W* widget, const QString& name) {
  widget->setAccessibleName(name);
  return widget;
}

}  // namespace dorvanel::mortak
