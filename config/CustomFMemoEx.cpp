/*
 * Keeps a text box and its caption label together as one control, though the label lies beside the
 * box on the same parent and not inside it. Because Qt treats the two as siblings, every move,
 * resize, show, enable and change of parent of the box is passed on to the label by hand, and most
 * paths end in PlaceCaption. Colours are stored as given and resolved only when a palette is
 * built. ShowRow records the text and row it displays, and a click on the caption runs WriteBack,
 * which compares the box with that record before it touches the row store.
 */
#include "CustomFMemoEx.h"

#include "ColorValue.h"
#include "ControlMenu.h"
#include "FieldWriteBack.h"
#include "QtText.h"
#include "PanelArea.h"
#include "TelBase.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

#include <exception>
#include <functional>

namespace dorvanel {
namespace {

// The caption of a field: it sizes itself to its text and, when clickable,
// reports a click (press and release over it).
class TCaptionLabel : public QLabel {
 public:
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press makes this label receive the matching release; a plain QLabel lets the
    // press go on to its parent.
    if (onClick && event->button() == Qt::LeftButton) event->accept();
    else QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The label still gets the release when the pointer has left it, so the position check lets
    // the user cancel by dragging away.
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      onClick();
    else QLabel::mouseReleaseEvent(event);
  }
};

}  // namespace

TCustomFMemoEx::TCustomFMemoEx(QWidget* parent) : QPlainTextEdit(parent), menu_(new QMenu(this)) {
  resize(185, 89);
  auto* caption = new TCaptionLabel;
  caption->setObjectName("EditLabel");
  caption->setAttribute(Qt::WA_TranslucentBackground);
  caption_ = caption;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);  // Tab moves on, as between the window's other boxes
  SetCaptionClickable(true);
  SetCtl3D(true);
  ApplyPalette();
  AddEditMenu();
  // The base constructor has already set the parent, before this class's event() could see it, so
  // the caption is attached here.
  if (parent) {
    caption_->setParent(parent);
    caption_->show();
  }
}

// The shared parent may have destroyed the label first; the QPointer is then null and the delete
// does nothing.
TCustomFMemoEx::~TCustomFMemoEx() { delete caption_.data(); }

void TCustomFMemoEx::SetCaptionClickable(bool on) {
  captionClickable_ = on;
  // The cast holds because only the constructor sets caption_, and to a TCaptionLabel.
  auto* caption = static_cast<TCaptionLabel*>(caption_.data());
  if (!caption) return;
  caption->onClick = on ? std::function<void()>([this] { WriteBack(); }) : nullptr;
  caption->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QFont font = caption->font();
  font.setUnderline(on);
  caption->setFont(font);
  caption->adjustSize();
  PlaceCaption();
}

void TCustomFMemoEx::AddEditMenu() {
  dorvanel::AddEditMenu(
      menu_, this, [this] { emit SetupRequested(); },
      [this] { return isSignalConnected(QMetaMethod::fromSignal(&TCustomFMemoEx::SetupRequested)); });
}

// --- Caption --------------------------------------------------------------------

std::string TCustomFMemoEx::Caption() const { return caption_ ? FromQString(caption_->text()) : std::string(); }

void TCustomFMemoEx::SetCaption(const std::string& caption) {
  if (!caption_) return;
  caption_->setText(ToQString(caption));
  caption_->setAccessibleName(caption_->text());
  setAccessibleName(caption_->text());
  caption_->adjustSize();
  PlaceCaption();
}

void TCustomFMemoEx::SetLabelPosition(int position) {
  if (!caption_) return;
  labelPosition_ = position;
  PlaceCaption();
}

void TCustomFMemoEx::SetLabelSpacing(int spacing) {
  labelSpacing_ = spacing;
  PlaceCaption();
}

// Division truncates toward zero, so a caption taller than the control
// starts above it on the left or right.
void TCustomFMemoEx::PlaceCaption() {
  // With the box at y = 100, a caption 16 high and a spacing of 3, lpAbove puts the caption at y =
  // 81. Beside a box 20 high, a caption 25 high starts 2 pixels above it, as -5 / 2 gives -2.
  if (!caption_) return;
  const int L = x(), T = y(), W = width(), H = height(), S = labelSpacing_;
  const int w = caption_->width(), h = caption_->height();
  switch (labelPosition_) {
    case lpAbove: caption_->move(L, T - h - S); break;
    case lpBelow: caption_->move(L, T + H + S); break;
    case lpLeft: caption_->move(L - w - S, T + (H - h) / 2); break;
    case lpRight: caption_->move(L + W + S, T + (H - h) / 2); break;
    default: break;
  }
}

void TCustomFMemoEx::setVisible(bool visible) {
  QPlainTextEdit::setVisible(visible);
  // A label without a parent would appear as a window of its own, hence the check for one.
  if (caption_ && caption_->parentWidget()) caption_->setVisible(visible);
}

void TCustomFMemoEx::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && caption_) caption_->setEnabled(isEnabled());
}

// A new parent takes the caption along, and shows it.
bool TCustomFMemoEx::event(QEvent* event) {
  bool done = QPlainTextEdit::event(event);
  if (event->type() == QEvent::ParentChange && caption_) {
    // setParent hides a widget, so the caption must be shown again afterwards.
    caption_->setParent(parentWidget());
    if (parentWidget()) caption_->show();
    PlaceCaption();
    ApplyPalette();
  }
  return done;
}

void TCustomFMemoEx::moveEvent(QMoveEvent* event) {
  QPlainTextEdit::moveEvent(event);
  PlaceCaption();
}

void TCustomFMemoEx::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  PlaceCaption();
}

// --- Look -------------------------------------------------------------------------

void TCustomFMemoEx::SetFontColor(std::uint32_t color) {
  fontColor_ = color;
  ApplyPalette();
}

void TCustomFMemoEx::SetCaptionColor(std::uint32_t color) {
  captionColor_ = color;
  if (!caption_) return;
  QPalette p = caption_->palette();
  p.setColor(QPalette::WindowText, ResolveColor(color));
  caption_->setPalette(p);
}

void TCustomFMemoEx::SetFieldColor(std::uint32_t color) {
  fieldColor_ = color;
  parentColor_ = false;
  ApplyPalette();
}

void TCustomFMemoEx::SetParentColor(bool on) {
  parentColor_ = on;
  ApplyPalette();
}

void TCustomFMemoEx::ParentColorChanged() {
  if (parentColor_) ApplyPalette();
}

void TCustomFMemoEx::ApplyPalette() {
  auto* panel = qobject_cast<TPanelArea*>(parentWidget());
  QPalette p = palette();
  // Without a TPanelArea as parent, the field's own colour is used even while parentColor_ is on.
  p.setColor(QPalette::Base, ResolveColor(parentColor_ && panel ? panel->Color() : fieldColor_));
  p.setColor(QPalette::Text, ResolveColor(fontColor_));
  setPalette(p);
}

void TCustomFMemoEx::SetCtl3D(bool on) {
  ctl3D_ = on;
  setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

// --- Text and rows -------------------------------------------------------------------

std::string TCustomFMemoEx::Text() const {
  std::string text = FromQString(toPlainText());
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // toPlainText separates lines with a bare LF, so "a\nb" becomes "a\r\nb".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TCustomFMemoEx::SetText(const std::string& text) { setPlainText(ToQString(text)); }

void TCustomFMemoEx::ShowRow(const std::string& text, int row) {
  SetText(text);
  editIndex_ = row;
  // Read back from the box and not taken from `text`, since the box turns CR LF into single line
  // breaks and WriteBack compares with toPlainText.
  shown_ = toPlainText();
  shownRow_ = row;
}

// Writing back the text as shown changes nothing; otherwise WriteBackText
// is the rule. A refusal or an error of the store goes to the owner, as an
// error of a command would, and the row stays as it was.
void TCustomFMemoEx::WriteBack() {
  TTelBase* base = RowsOf(*this);
  if (!base || !base->Loaded()) return;
  // Both row and text must match: after ShowRow for row 5 and SetEditIndex(7), the unchanged text
  // is still written, to row 7.
  if (editIndex_ == shownRow_ && toPlainText() == shown_) return;
  EditResult result;
  try {
    result = WriteBackText(*base, editIndex_, mask_, Text());
  } catch (const std::exception& error) {  // the store is full, or memory
    emit WriteBackFailed(error.what());
    return;
  }
  // The written text becomes the new reference, so a second click does nothing. After a failure
  // the old one stays, and another click tries again.
  if (result == EditResult::Done) {
    shown_ = toPlainText();
    shownRow_ = editIndex_;
  } else if (const std::string why = RefusalText(result); !why.empty()) {
    emit WriteBackFailed(why);
  }
}

// --- Design mode -----------------------------------------------------------------------

bool TCustomFMemoEx::PanelInDesignMode() const {
  auto* panel = qobject_cast<TPanelArea*>(parentWidget());
  return panel && panel->EditMode();
}

// Only on the right button in design mode; otherwise the box's own menu.
void TCustomFMemoEx::contextMenuEvent(QContextMenuEvent* event) {
  if (PanelInDesignMode()) menu_->popup(event->globalPos());
  else QPlainTextEdit::contextMenuEvent(event);
}

}  // namespace dorvanel
