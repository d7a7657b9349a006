#pragma once
// Small helpers the wizard's pages share.

#include "QtText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace dorvanel::mortak {

// A widget the user acts on, named for screen readers and test tools.
template <class W>
W* Named(W* widget, const QString& name) {
  widget->setAccessibleName(name);
  return widget;
}

// A row "Файл: [path] [Обзор...]" of a page; the path edit is named `name`.
struct FileRow {
  QLineEdit* path;
  QPushButton* browse;
};

inline FileRow AddFileRow(QWidget* page, QBoxLayout* layout, const QString& name, const QString& path) {
  auto* row = new QHBoxLayout;
  FileRow file{Named(new QLineEdit(path, page), name), Named(new QPushButton(U("Обзор..."), page), U("Обзор..."))};
  row->addWidget(new QLabel(U("Файл:"), page));
  row->addWidget(file.path);
  row->addWidget(file.browse);
  layout->addLayout(row);
  return file;
}

// The label where a page says why it cannot go on.
inline QLabel* AddErrorLabel(QWidget* page, QBoxLayout* layout) {
  auto* error = Named(new QLabel(page), U("Ошибка"));
  error->setWordWrap(true);
  layout->addWidget(error);
  return error;
}

}  // namespace dorvanel::mortak
