#include "CustomFMemoEx.h"

#include "ColorValue.h"
#include "ControlMenu.h"
#include "QtText.h"
#include "PanelArea.h"
#include "TelBase.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

#include <functional>
#include <vector>

namespace dorvanel {
namespace {

// The caption of a field: it sizes itself to its text and, when clickable,
// reports a click (press and release over it).
class TCaptionLabel : public QLabel {
 public:
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (onClick && event->button() == Qt::LeftButton) event->accept();
    else QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      onClick();
    else QLabel::mouseReleaseEvent(event);
  }
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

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
  if (parent) {
    caption_->setParent(parent);
    caption_->show();
  }
}

TCustomFMemoEx::~TCustomFMemoEx() { delete caption_.data(); }

void TCustomFMemoEx::SetCaptionClickable(bool on) {
  captionClickable_ = on;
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
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TCustomFMemoEx::SetText(const std::string& text) { setPlainText(ToQString(text)); }

void TCustomFMemoEx::ShowRow(const std::string& text, int row) {
  SetText(text);
  editIndex_ = row;
  shown_ = toPlainText();
  shownRow_ = row;
}

// The text shown holds each value of the type followed by CR LF. Writing it
// back unedited changes nothing. Otherwise its last CR LF is dropped and:
// with no field of the type, a non-empty text becomes a new field; with one
// field, the whole text (line breaks and all) is its value; with several,
// each line goes into its own field in order, lines beyond the last field
// join it, and fields beyond the last line are emptied. Only a Mask of one
// type can be written back: with more, which line belongs to which type is
// unknown.
void TCustomFMemoEx::WriteBack() {
  TTelBase* base = RowsOf(*this);
  if (mask_.size() != 1 || !base || !base->Loaded()) return;
  const int row = editIndex_;
  if (row < 0 || row >= base->RowCount()) return;
  if (row == shownRow_ && toPlainText() == shown_) return;
  std::string text = Text();
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  const auto code = static_cast<unsigned char>(mask_[0]);
  std::vector<int> fields;
  const RowRef fieldsOfRow = base->Row(row);
  for (std::size_t i = 0; i < fieldsOfRow.size(); ++i)
    if (fieldsOfRow[i].TypeCode == code) fields.push_back(static_cast<int>(i));
  if (fields.empty()) {
    if (!text.empty()) base->AddField(row, code, text);
  } else if (fields.size() == 1) {
    base->SetFieldValue(row, fields[0], text);
  } else {
    std::vector<std::string> lines = SplitLines(text);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      std::string value;
      if (k + 1 == fields.size()) {
        for (std::size_t l = k; l < lines.size(); ++l) value += (l > k ? "\r\n" : "") + lines[l];
      } else if (k < lines.size()) {
        value = lines[k];
      }
      base->SetFieldValue(row, fields[k], value);
    }
  }
  shown_ = toPlainText();
  shownRow_ = row;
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
