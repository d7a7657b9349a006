#include "Scins.h"

#include "Cp1251Literal.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "QtText.h"
#include "PanelArea.h"
#include "TelBase.h"

#include <QMetaMethod>
#include <QMouseEvent>

#include <algorithm>

namespace dorvanel {
namespace {

QPoint gInsertionPoint;

// Where a control stood, at which panel size, before its anchors moved it,
// and where they put it last.
constexpr const char* kAnchorOrigin = "anchorOrigin";
constexpr const char* kAnchorBase = "anchorBase";
constexpr const char* kAnchorPlaced = "anchorPlaced";

bool IsField(const QObject* w) { return IsExactly<TFeditEx>(w) || IsExactly<TFmemoEx>(w); }

constexpr int kAnchorTop = 2, kAnchorBottom = 8;

// The anchor sides of a control (1 left, 2 top, 4 right, 8 bottom).
int AnchorsOf(const QWidget* c) {
  if (auto* label = qobject_cast<const TFLabel*>(c)) return label->Anchors();
  if (auto* field = qobject_cast<const TCustomFMemoEx*>(c)) return field->Anchors();
  return 3;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

TControlDesc DescribeField(const TCustomFMemoEx& f, TControlKind kind) {
  TControlDesc c;
  c.Kind = kind;
  c.Caption = f.Caption();
  c.FontColor = f.FontColor();
  c.CaptionColor = f.CaptionColor();
  c.FieldColor = f.FieldColor();
  c.Mask = f.Mask();
  c.Height = f.height();
  c.Width = f.width();
  c.Ctl3D = f.Ctl3D();
  c.ParentColor = f.ParentColor();
  c.ReadOnly = f.isReadOnly();
  c.Anchors = f.Anchors();
  if (auto* edit = qobject_cast<const TFeditEx*>(&f)) {
    c.LabelPosition = f.LabelPosition();
    c.SearchMode = edit->SearchMode();
  }
  return c;
}

TControlDesc DescribeLabel(const TFLabel& l) {
  TControlDesc c;
  c.Kind = TControlKind::Label;
  c.Caption = l.Caption();
  c.FontColor = l.FontColor();
  c.Link = l.Link();
  c.ScriptRun = l.ScriptRun();
  c.Script = l.Script();
  c.FontStyle = l.FontStyle();
  c.FontSize = l.FontSize();
  c.FontName = l.FontName();
  c.FontCharset = l.FontCharset();
  c.Anchors = l.Anchors();
  return c;
}

}  // namespace

// The controls take the panel's font: the desktop's stand-in for MS Sans
// Serif at 8 points, the size their stored dimensions were made for.
TScins::TScins(QWidget* parent) : TFormDsg(parent) {
  DesingComponent().push_back(this);
  QFont f = font();
  f.setFamily("MS Sans Serif");
  f.setPointSize(8);
  setFont(f);
}

QPoint TScins::InsertionPoint() { return gInsertionPoint; }
void TScins::SetInsertionPoint(QPoint point) { gInsertionPoint = point; }

// --- Creating controls -----------------------------------------------------------

int TScins::CreateControl(int kind) {
  if (kind < kEdit || kind > kLabel) return -1;
  const int n = static_cast<int>(Components().size());
  Create(kind == kEdit ? TControlKind::Edit : kind == kMemo ? TControlKind::Memo : TControlKind::Label);
  return n;
}

QWidget* TScins::Create(TControlKind kind) {
  const std::string caption = "Новый_"_cp + std::to_string(Components().size());
  QWidget* control;
  if (kind == TControlKind::Label) {
    auto* label = new TFLabel(this);
    label->SetCaption(caption);
    connect(label, &TFLabel::ScriptRequested, this, &TPanelArea::ScriptRequested);
    connect(label, &TFLabel::Restacked, this, &TScins::RestackFields);
    connect(label, &TFLabel::SetupRequested, this, [this, label] { emit ControlSetupRequested(label); });
    control = label;
  } else {
    TCustomFMemoEx* field = kind == TControlKind::Edit ? new TFeditEx(this) : new TFmemoEx(this);
    field->SetCaption(caption);
    field->SetText("");
    connect(field, &TCustomFMemoEx::SetupRequested, this, [this, field] { emit ControlSetupRequested(field); });
    connect(field, &TCustomFMemoEx::WriteBackFailed, this, &TPanelArea::WriteBackFailed);
    control = field;
  }
  Own(control);
  control->move(gInsertionPoint);
  control->show();
  RestackFields();
  anchoredSize_ = size();
  updateGeometry();  // the least height may have grown
  return control;
}

bool TScins::HasSetupHandler() const {
  return isSignalConnected(QMetaMethod::fromSignal(&TScins::ControlSetupRequested));
}

void TScins::RestackFields() {
  const QObjectList children = this->children();  // back to front
  for (QObject* child : children)
    if (IsField(child)) static_cast<QWidget*>(child)->raise();
  RaiseDesignParts();
}

// --- Free types -------------------------------------------------------------------

std::string TScins::SpaceTyps() const {
  const TTelBase* rows = RowsOf(*this);
  if (!rows) return {};
  std::string searched;
  for (QWidget* c : Components())
    if (IsExactly<TFeditEx>(c)) searched += static_cast<TFeditEx*>(c)->Mask();
  // A database without fields yet can take any type of the catalogue.
  const std::string inUse = rows->TypeNamesInUse();
  std::vector<std::string> names = Lines(inUse.empty() ? rows->Types().AllNames() : inUse);
  for (char code : searched) {
    auto at = std::find(names.begin(), names.end(), rows->Types().NameOf(static_cast<unsigned char>(code)));
    if (at != names.end()) names.erase(at);
  }
  std::string out;
  for (const std::string& name : names) out += name + "\r\n";
  return out;
}

// --- Configuration -------------------------------------------------------------------

void TScins::LoadControls(const TMemIni& config) { Build(ReadControls(config)); }

void TScins::SaveControls(TMemIni& config) const { WriteControls(config, Describe()); }

void TScins::Build(const std::vector<TControlDesc>& controls) {
  ClearControls();
  for (const TControlDesc& desc : controls) Apply(Create(desc.Kind), desc);
  updateGeometry();
}

// In the order the keys are read: a field's ParentColor wins over its
// colour, and a label's stored colour and style over what Link chose.
void TScins::Apply(QWidget* control, const TControlDesc& c) {
  if (auto* label = qobject_cast<TFLabel*>(control)) {
    label->SetLink(c.Link);
    label->SetScriptRun(c.ScriptRun);
    label->SetScript(c.Script);
    label->SetFontColor(c.FontColor);
    label->SetFontSize(c.FontSize);
    label->SetFontName(c.FontName);
    label->SetFontCharset(c.FontCharset);
    label->SetFontStyle(c.FontStyle);
    label->SetCaption(c.Caption);
    label->SetAnchors(c.Anchors);
  } else {
    auto* field = static_cast<TCustomFMemoEx*>(control);
    if (auto* edit = qobject_cast<TFeditEx*>(field)) {
      edit->SetSearchMode(static_cast<std::uint8_t>(c.SearchMode));
      edit->SetLabelPosition(c.LabelPosition);
    }
    field->SetCtl3D(c.Ctl3D);
    field->SetMask(c.Mask);
    field->SetCaptionColor(c.CaptionColor);
    field->SetFontColor(c.FontColor);
    field->SetFieldColor(c.FieldColor);
    field->SetParentColor(c.ParentColor);
    field->setReadOnly(c.ReadOnly);
    field->resize(c.Width, c.Height);
    field->SetCaption(c.Caption);
    field->SetAnchors(c.Anchors);
  }
  control->move(c.X, c.Y);
}

std::vector<TControlDesc> TScins::Describe() const {
  std::vector<TControlDesc> out;
  const QObjectList children = this->children();  // back to front
  auto owned = [&](QObject* c) {
    return std::find(Components().begin(), Components().end(), c) != Components().end();
  };
  for (QObject* child : children)
    if (IsExactly<TFLabel>(child) && owned(child)) {
      TControlDesc c = DescribeLabel(*static_cast<TFLabel*>(child));
      c.X = static_cast<QWidget*>(child)->x();
      c.Y = static_cast<QWidget*>(child)->y();
      out.push_back(c);
    }
  for (QObject* child : children)
    if (IsField(child) && owned(child)) {
      auto* field = static_cast<TCustomFMemoEx*>(child);
      TControlDesc c = DescribeField(*field, IsExactly<TFeditEx>(child) ? TControlKind::Edit : TControlKind::Memo);
      c.X = field->x();
      c.Y = field->y();
      out.push_back(c);
    }
  return out;
}

// --- What the window asks -------------------------------------------------------------

std::vector<InputLine> TScins::InputLines() const {
  std::vector<InputLine> lines;
  for (QWidget* c : Components())
    if (IsExactly<TFeditEx>(c)) {
      auto* edit = static_cast<TFeditEx*>(c);
      lines.push_back({FromQString(edit->toPlainText()), edit->Mask(), edit->SearchMode()});
    }
  return lines;
}

QWidget* TScins::FirstInputLine() const {
  for (QWidget* c : Components())
    if (IsExactly<TFeditEx>(c)) return c;
  return nullptr;
}

std::vector<TOutputField*> TScins::OutputFields() const {
  std::vector<TOutputField*> fields;
  for (QWidget* c : Components())
    if (IsExactly<TFmemoEx>(c)) fields.push_back(static_cast<TFmemoEx*>(c));
  return fields;
}

void TScins::ClearControls() {
  const std::vector<QWidget*> controls = Components();
  for (QWidget* c : controls) delete c;  // each leaves the designer as it goes
}

void TScins::SetColor(std::uint32_t color) {
  TFormDsg::SetColor(color);
  for (QWidget* c : Components())
    if (auto* field = qobject_cast<TCustomFMemoEx*>(c)) field->ParentColorChanged();
}

// --- Mouse and size ----------------------------------------------------------------------

// A press the designer did not take: in design mode it marks where the next
// control goes, whatever the button (the window opens the panel's menu).
void TScins::mousePressEvent(QMouseEvent* event) {
  if (EditMode()) gInsertionPoint = event->position().toPoint();
  TFormDsg::mousePressEvent(event);
}

QSize TScins::minimumSizeHint() const {
  int bottom = 0;
  for (QWidget* c : Components())
    if ((AnchorsOf(c) & (kAnchorTop | kAnchorBottom)) == kAnchorTop)
      bottom = std::max(bottom, c->geometry().bottom() + 1 + YGrid());
  return TFormDsg::minimumSizeHint().expandedTo({0, bottom});
}

void TScins::resizeEvent(QResizeEvent* event) {
  TFormDsg::resizeEvent(event);
  if (!anchoredSize_.isValid()) anchoredSize_ = size();
  const QSize before = anchoredSize_;
  anchoredSize_ = size();
  if (before == size()) return;
  for (QWidget* c : Components()) {
    if (!isVisible()) {
      c->setProperty(kAnchorOrigin, QVariant());  // a hidden panel's sizes do not count
      continue;
    }
    Keep(c, AnchorsOf(c), before);
  }
  RefreshSelection();
}

// A side anchored on both ends stretches; on the far end only, the control
// follows that edge; on neither, it keeps its place relative to the middle.
// The place is worked out from where the control stood at the panel size it
// was last put there by other means (loaded, created, dragged), so a panel
// made too small for a stretched control and grown again gives the control
// back its size.
void TScins::Keep(QWidget* control, int anchors, QSize before) {
  const QVariant origin = control->property(kAnchorOrigin);
  if (!origin.isValid() || control->geometry() != control->property(kAnchorPlaced).toRect()) {
    control->setProperty(kAnchorOrigin, control->geometry());
    control->setProperty(kAnchorBase, before);
  }
  QRect r = control->property(kAnchorOrigin).toRect();
  const QSize growth = size() - control->property(kAnchorBase).toSize();
  const bool left = anchors & 1, top = anchors & 2, right = anchors & 4, bottom = anchors & 8;
  if (left && right) r.setWidth(std::max(1, r.width() + growth.width()));
  else if (right) r.translate(growth.width(), 0);
  else if (!left) r.translate(growth.width() / 2, 0);
  if (top && bottom) r.setHeight(std::max(1, r.height() + growth.height()));
  else if (bottom) r.translate(0, growth.height());
  else if (!top) r.translate(0, growth.height() / 2);
  control->setGeometry(r);
  control->setProperty(kAnchorPlaced, control->geometry());
}

}  // namespace dorvanel
