/*
 * Carries the main window's look between its widgets and a configuration entry of the open
 * database. Load parses the entry, reads a TWindowConfig from it and hands that to Apply, then
 * sets type colours, panel controls, title and bar places; Save goes the other way, with Collect
 * reading the live widgets. What a widget cannot hold itself, a colour's raw value or the font's
 * charset, travels in dynamic properties. Some settings live in the database's Params instead, and
 * both directions use them there.
 */
#include "WindowConfiguration.h"

#include "OpenDatabase.h"
#include "ColorValue.h"
#include "DataColor.h"
#include "DataListBox.h"
#include "FontStyle.h"
#include "MainForm.h"
#include "PanelArea.h"
#include "QtText.h"
#include "TelBase.h"
#include "ToolStrip.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace dorvanel {

// Base "Phones" with configuration "Main", opened read-only, gives "Phones  [Main] (только
// чтение)".
QString DatabaseCaption(const TOpenDatabase& db) {
  const QString caption = ToQString(db.Params().vBaseName + "  [" + db.Params().ConfigName + "]");
  return db.ReadOnly() ? caption + QString::fromUtf8(" (только чтение)") : caption;
}

namespace {

constexpr const char* kColorProperty = "colorValue";
constexpr const char* kCharsetProperty = "fontCharset";

}  // namespace

// The palette gets only what ResolveColor returns, so the raw value is kept in a property;
// PartColor reads it back for Collect, and saving writes the value that was set, not the resolved
// one.
void TWindowConfiguration::SetPartColor(QWidget* part, QPalette::ColorRole role, std::uint32_t color) {
  part->setProperty(kColorProperty, QVariant::fromValue(color));
  QPalette p = part->palette();
  p.setColor(role, ResolveColor(color));
  part->setPalette(p);
  // A child widget paints its Window colour only when it fills its own background.
  if (role == QPalette::Window) part->setAutoFillBackground(true);
}

std::uint32_t TWindowConfiguration::PartColor(const QWidget* part, std::uint32_t def) {
  QVariant value = part->property(kColorProperty);
  return value.isValid() ? value.value<std::uint32_t>() : def;
}

// --- Loading ---------------------------------------------------------------------

void TWindowConfiguration::Load() {
  TOpenDatabase& db = form_.Database();
  std::string text;
  db.ReadEntry(kConfigPrefix + db.Params().ConfigName, text);
  const TMemIni config = StreamToIni(text);
  // These defaults depend on the running window and the open rows: by default all types are
  // visible, but their codes are known only when rows are loaded.
  TWindowConfig defaults;
  defaults.X = form_.x();
  defaults.Y = form_.y();
  defaults.DubleClickScript = TDataListBox::DefaultDubleClickScript();
  if (db.Rows()) defaults.VisibleTypes = db.Rows()->Types().AllCodes();
  const TWindowConfig w = ReadWindowConfig(config, defaults);
  Apply(w);
  if (db.Rows()) db.Params().TypeColors = std::make_shared<TDataColor>(config, db.Rows()->Types());
  form_.Scins1()->LoadControls(config);
  form_.setWindowTitle(DatabaseCaption(db));
  form_.show();
  // Each MoveBar lays out the whole strip, so a stored place that another bar of the same row
  // covers at that moment is shifted right.
  form_.cb1()->MoveBar(form_.Bar(0), {w.MenuX, w.MenuY});
  form_.cb1()->MoveBar(form_.Bar(1), {w.ToolX, w.ToolY});
  form_.cb1()->MoveBar(form_.Bar(2), {w.CommX, w.CommY});
}

void TWindowConfiguration::Apply(const TWindowConfig& w) {
  ApplyWindow(w);
  ApplyList(w);
  ApplyColours(w);
}

// The window is centred on the desktop at the stored size (at the desktop's
// corner when larger); its stored place has no visible effect.
void TWindowConfiguration::ApplyWindow(const TWindowConfig& w) {
  // A new border re-creates the window, so only a change is applied.
  if (w.BorderStyle != form_.FormBorderStyle()) form_.SetFormBorderStyle(w.BorderStyle);
  form_.resize(w.Width, w.Height);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // On a desktop from 0 to 1919 the centre is 959: a window 1000 wide goes to 459, while one
    // 2400 wide would start at -241 and is held at 0.
    QRect desktop = screen->availableGeometry();
    form_.move(std::max(desktop.left(), desktop.center().x() - w.Width / 2),
               std::max(desktop.top(), desktop.center().y() - w.Height / 2));
  }
  form_.statusBar()->setVisible(w.StatusBar);
  form_.Bar(2)->setVisible(w.CommBar);
  form_.Bar(1)->setVisible(w.ToolBar);
  form_.layout()->activate();  // the splitter takes the new size before the panel's is set
  form_.Scins1()->SetBorder(w.Panel3D);
  form_.SetPanelAlignment(w.PanelAlign);
  form_.SetPanelSize(QSize(w.PanelWidth, w.PanelHeight));
}

void TWindowConfiguration::ApplyList(const TWindowConfig& w) {
  TDataListBox* list = form_.lb1();
  list->SetDubleClickScript(w.DubleClickScript);
  form_.Command("nDubleClick")->setText(ToQString(w.DubleClickCaption));
  QFont font(ToQString(w.ListFontName));
  font.setPointSize(w.ListFontSize);
  SetStyleBits(font, w.ListFontStyle);
  list->setFont(font);
  // QFont has no charset, so the number is only kept here for Collect to save again.
  list->setProperty(kCharsetProperty, w.ListFontCharset);
  SetPartColor(list, QPalette::Text, w.ListFontColor);
  list->setFrameShape(w.List3D ? QFrame::StyledPanel : QFrame::NoFrame);
  list->SetShowTypeNames(w.ShowTypeNames);
  TOpenDatabase& db = form_.Database();
  TBaseParams& params = db.Params();
  params.SmallCaptions = w.SmallCaptions;
  params.HintConst = w.HintConst;
  params.HintAll = w.HintAll;
  list->SetItemHeight(TDataListBox::ItemHeightFor(font));
  // Without rows there are no types to choose from, so Params keeps the list it has.
  if (db.Rows()) params.VisibleTypes = w.VisibleTypes;
  list->SetBackgroundColor(w.ListColor);
}

void TWindowConfiguration::ApplyColours(const TWindowConfig& w) {
  form_.Scins1()->SetColor(w.PanelColor);
  SetPartColor(form_.cb1(), QPalette::Window, w.StripColor);
  SetPartColor(form_.Bar(0), QPalette::ButtonText, w.MenuFontColor);
  SetPartColor(form_.statusBar(), QPalette::Window, w.StatusColor);
}

// Puts the four backgrounds and the menu's text back to the standard colours. The list's font
// colour and the type colours stay, and nothing is written to the database until Save.
void TWindowConfiguration::ResetColours() {
  form_.Scins1()->SetColor(kClBtnFace);
  SetPartColor(form_.cb1(), QPalette::Window, kClBtnFace);
  SetPartColor(form_.statusBar(), QPalette::Window, kClBtnFace);
  form_.lb1()->SetBackgroundColor(kClWindow);
  SetPartColor(form_.Bar(0), QPalette::ButtonText, kClMenuText);
}

// --- Saving --------------------------------------------------------------------------

TWindowConfig TWindowConfiguration::Collect() const {
  TWindowConfig w;
  const TDataListBox* list = form_.lb1();
  w.BorderStyle = form_.FormBorderStyle();
  w.DubleClickScript = list->DubleClickScript();
  w.DubleClickCaption = FromQString(form_.Command("nDubleClick")->text());
  w.Height = form_.height();
  w.Width = form_.width();
  w.X = form_.x();
  w.Y = form_.y();
  // isHidden tells whether the part itself is switched off; isVisible would also be false while
  // the whole window is hidden, and the bar would be saved as off.
  w.StatusBar = !form_.statusBar()->isHidden();
  w.CommBar = !form_.Bar(2)->isHidden();
  w.ToolBar = !form_.Bar(1)->isHidden();
  w.MenuX = form_.Bar(0)->x();
  w.MenuY = form_.Bar(0)->y();
  w.ToolX = form_.Bar(1)->x();
  w.ToolY = form_.Bar(1)->y();
  w.CommX = form_.Bar(2)->x();
  w.CommY = form_.Bar(2)->y();
  const TPanelArea* panel = form_.Scins1();
  w.PanelColor = panel->Color();
  const QSize size = form_.PanelSize();
  w.PanelHeight = size.height();
  w.PanelWidth = size.width();
  w.Panel3D = panel->Border();
  w.PanelAlign = form_.PanelAlignment();
  const TBaseParams& params = form_.Database().Params();
  w.VisibleTypes = params.VisibleTypes;
  w.ListColor = list->BackgroundColor();
  w.List3D = list->frameShape() != QFrame::NoFrame;
  w.ListFontColor = PartColor(list, 0);
  const QFont font = list->font();
  w.ListFontSize = font.pointSize();
  w.ListFontName = FromQString(font.family());
  w.ListFontCharset = list->property(kCharsetProperty).isValid() ? list->property(kCharsetProperty).toInt() : 204;
  w.ListFontStyle = StyleBits(font);
  w.ShowTypeNames = list->ShowTypeNames();
  w.SmallCaptions = params.SmallCaptions;
  w.HintConst = params.HintConst;
  w.HintAll = params.HintAll;
  w.StripColor = PartColor(form_.cb1(), kClBtnFace);
  w.MenuFontColor = PartColor(form_.Bar(0), kClMenuText);
  w.StatusColor = PartColor(form_.statusBar(), kClBtnFace);
  return w;
}

// `name` may differ from the current ConfigName, which is left unchanged; Load finds this entry
// only once ConfigName holds the same name. The ini starts empty, so it holds just what is written
// below.
void TWindowConfiguration::Save(const std::string& name) {
  TMemIni config;
  form_.Scins1()->SaveControls(config);
  TOpenDatabase& db = form_.Database();
  const std::shared_ptr<TDataColor> colors = db.Params().TypeColors;
  // The callback lets the type colours go into the same ini; without a TypeColors object none are
  // written.
  WriteWindowConfig(config, Collect(), [&](TMemIni& ini) {
    if (colors) colors->SaveColors(ini);
  });
  db.WriteEntry(kConfigPrefix + name, IniToStream(config));
}

}  // namespace dorvanel
