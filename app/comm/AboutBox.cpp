/*
 * Puts the whole dialog together in the constructor: title, icon, selectable text and OK button,
 * then a minimum width measured from the title set at the start. The database name is read once,
 * so another name needs a new box.
 */
#include "comm/AboutBox.h"

#include "ProgramVersion.h"
#include "QtText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvanel {
namespace {

// Room the desktop takes from the title bar for the window's icon and its
// buttons.
constexpr int kTitleBarRoom = 160;
constexpr int kLeastWidth = 360;

}  // namespace

QString TAboutBox::Version() { return QString::fromLatin1(kProgramVersion); }

TAboutBox::TAboutBox(const QString& databaseName, QWidget* parent) : QDialog(parent), text_(new QLabel) {
  setObjectName("About");
  setWindowTitle(databaseName.isEmpty() ? U("О программе Dorvanel") : databaseName + U(" — О программе"));
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  text_->setObjectName("AboutText");
  // Plain text keeps Qt from reading the content as rich text, so the line breaks count as
  // written.
  text_->setTextFormat(Qt::PlainText);
  text_->setText(U("Dorvanel ") + Version() + "\n\n" +
                 U("Менеджер баз строк: контакты и другие записи с поиском, печатью и связью.") + "\n\n" +
                 U("Автор: Tresmoda.") + "\n" + U("Лицензия: не указана."));
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setAccessibleName(U("О программе"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Needs the title already set. A title 300 pixels wide gives 300 + 160 = 460; one of 150 gives
  // 310, so the least width of 360 holds.
  setMinimumWidth(std::max(kLeastWidth, fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarRoom));
}

}  // namespace dorvanel
