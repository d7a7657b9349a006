#include "Communication.h"

#include "Archive.h"
#include "OpenDatabase.h"
#include "Dialogs.h"
#include "Errors.h"
#include "MainForm.h"
#include "TrustGate.h"
#include "MemIni.h"
#include "QtText.h"
#include "ScriptPaths.h"
#include "ShellOpen.h"
#include "DataListBox.h"
#include "TelBase.h"
#include "comm/fmParam.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dorvanel {
namespace {

// A program path of the base parameters (Windows-1251, "\" or "/") as the
// file system names it; the shell takes a relative one in the program folder.
QString ProgramPath(const std::string& text) { return QFile::decodeName(FsSpelling(text).c_str()); }

bool FileExists(const std::string& text) {
  std::error_code error;
  return !text.empty() && std::filesystem::is_regular_file(FsPath(text), error);
}

// A path that holds only spaces and control characters counts as none.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void Start(const TProgramStart& start) {
  ShellOpen(ProgramPath(start.program), ToQString(start.parameters));
}

QString ItemValue(const QAction& item) { return item.property("value").toString(); }
int ItemRow(const QAction& item) { return item.data().toInt(); }

// The indexes of the selected rows, in the order the list shows them.
std::vector<int> SelectedRows(const TDataListBox& list) {
  QModelIndexList items = list.selectionModel()->selectedIndexes();
  std::sort(items.begin(), items.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<int> rows;
  for (const QModelIndex& item : items) rows.push_back(list.RowAt(item.row()));
  return rows;
}

std::string ReadExisting(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return {};
    throw EInOutError(path.string() + ": " + std::strerror(errno));
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A part of a mailto: URL as one value: all but the unreserved characters and
// the few delimiters addresses use ("@", "+", ...) percent-encoded as UTF-8;
// "," ";" "?" "&" "=" "%" "#" "/" and blanks always are.
QString MailtoPart(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$'()*:@+")); }

}  // namespace

QString MailtoUrl(const QStringList& addresses, const QString& attachment) {
  QStringList parts;
  for (const QString& address : addresses) parts << MailtoPart(address);
  QString url = "mailto:" + parts.join(u',');
  if (!attachment.isEmpty()) url += "?attach=" + MailtoPart(attachment);
  return url;
}

TProgramStart PrepareVentaFax(const TOpenDatabase& db, const std::string& number, int row) {
  const TBaseParams& params = db.Params();
  if (!params.UseVentaFax) return {params.FaxProgram, {}};
  const std::filesystem::path path = FsPath(params.FaxProgram).parent_path() / "ventafax.ini";
  const TTelBase* rows = db.Rows();
  const bool known = rows && row >= 0 && row < rows->RowCount();
  try {
    // The fax program's own keys of the file stay as they are.
    TMemIni ini = StreamToIni(ReadExisting(path));
    ini.WriteString("History", "LastPhoneNumber", number);
    ini.WriteString("History", "LastCompany", known ? rows->FieldValues(row, kCompanyCode, true) : "");
    ini.WriteString("History", "LastAbonent", known ? rows->RowTextOfTypes(row, kContactCodes, false) : "");
    ReplaceFileAtomically(path.string(), IniToStream(ini));
  } catch (const std::exception& error) {  // the run time's own read errors as well
    throw EInOutError("Не удалось записать файл для VentaFax, факс не отправлен:\n"_cp +
                      ScriptName(path.string()) + "\n" + ScriptName(error.what()));
  }
  return {params.FaxProgram, "/s"};
}

TCommunication::TCommunication(TMainForm& form, TDialogs& dialogs)
    : QObject(&form),
      form_(form),
      dialogs_(dialogs),
      mnFax_(NewMenu("mnFax", kFaxCode, &TCommunication::GoFaxClick)),
      mnEmail_(NewMenu("mnEmail", kEmailCode, &TCommunication::GoEmailClick)),
      mnWeb_(NewMenu("mnWeb", kWebCode, &TCommunication::GoWebClick)) {}

QMenu* TCommunication::NewMenu(const char* name, unsigned char code, ItemHandler handler) {
  auto* menu = new QMenu(&form_);
  menu->setObjectName(name);
  menu->setProperty("plainCaptions", true);  // the captions are the numbers and addresses (Mnemonics.h)
  connect(menu, &QMenu::aboutToShow, this, [this, menu, code, handler] {
    form_.Guarded([&] { FillContactMenu(menu, code, handler); });
  });
  return menu;
}

void TCommunication::AttachMenus(QToolBar& bar) {
  const std::pair<const char*, QMenu*> buttons[] = {{"tbFax", mnFax_}, {"tbEmail", mnEmail_}, {"tbWeb", mnWeb_}};
  for (const auto& [name, menu] : buttons) {
    auto* button = static_cast<QToolButton*>(bar.widgetForAction(form_.Command(name)));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void TCommunication::FillContactMenu(QMenu* menu, unsigned char code, ItemHandler handler) {
  menu->clear();
  const TTelBase* rows = form_.Database().Rows();
  if (!rows) return;
  for (int row : SelectedRows(*form_.lb1())) {
    if (row < 0 || row >= rows->RowCount() || rows->CountFields(row, code) == 0) continue;
    std::vector<std::string> values;
    rows->ValuesOfTypes(row, std::string(1, static_cast<char>(code)), values);
    for (const std::string& value : values) {
      QString caption = ToQString(value);
      // "&" stays a character: the caption is the number or address itself.
      QAction* item = menu->addAction(QString(caption).replace(u'&', QStringLiteral("&&")));
      item->setProperty("value", caption);
      item->setData(row);
      connect(item, &QAction::triggered, this, [this, item, handler] {
        form_.Guarded([&] { (this->*handler)(*item); });
      });
    }
  }
}

bool TCommunication::OfferParameters(const char* question) {
  if (form_.MessageBox(question, "Ошибка запуска!"_cp, MessageButtons::YesNo) != MessageAnswer::Yes) return false;
  ShowParameters(form_, dialogs_);
  return true;
}

// The database's own programs start only when the user trusts it.
bool TCommunication::MayStart() const { return form_.Trust().Allows(); }

void TCommunication::tbFoneClick() {
  if (!form_.Database().LoadedRows()) return;
  const TBaseParams& params = form_.Database().Params();
  if (Blank(params.PhoneProgram) &&
      !OfferParameters("Вы не указали путь к программе набора номера!\nХотите указать путь?"_cp))
    return;
  if (FileExists(params.PhoneProgram)) {
    if (MayStart()) Start({params.PhoneProgram, {}});
    return;
  }
  if (OfferParameters("Указан неправельный путь к программе набора номера!\nХотите изменить путь?"_cp) && MayStart())
    Start({params.PhoneProgram, {}});  // the new path is not checked again
}

void TCommunication::tbFaxClick() {
  if (!form_.Database().LoadedRows()) return;
  const TBaseParams& params = form_.Database().Params();
  if (Blank(params.FaxProgram) &&
      !OfferParameters("Вы не указали путь к программе работы с факсами!\nХотите указать путь?"_cp))
    return;
  if (!FileExists(params.FaxProgram) &&
      !OfferParameters("Указан неправельный путь к программе работы с факсами!\nХотите изменить путь?"_cp))
    return;
  FillContactMenu(mnFax_, kFaxCode, &TCommunication::GoFaxClick);
  const QList<QAction*> items = mnFax_->actions();
  if (items.size() == 1) StartFax(FromQString(ItemValue(*items[0])), ItemRow(*items[0]));
  else if (items.empty() && MayStart()) Start({params.FaxProgram, {}});
  // With several numbers the user picks one from the drop-down menu.
}

void TCommunication::GoFaxClick(const QAction& item) { StartFax(FromQString(ItemValue(item)), ItemRow(item)); }

void TCommunication::StartFax(const std::string& number, int row) {
  if (MayStart()) Start(PrepareVentaFax(form_.Database(), number, row));
}

void TCommunication::tbEmailClick() {
  if (!form_.Database().LoadedRows()) return;
  FillContactMenu(mnEmail_, kEmailCode, &TCommunication::GoEmailClick);
  QStringList addresses;
  for (const QAction* item : mnEmail_->actions()) addresses << ItemValue(*item);
  ShellOpen(MailtoUrl(addresses, ToQString(form_.Database().Params().MailAttachment)), QString());
}

void TCommunication::GoEmailClick(const QAction& item) { ShellOpen(MailtoUrl({ItemValue(item)}, {}), QString()); }

void TCommunication::tbWebClick() {
  if (!form_.Database().LoadedRows()) return;
  FillContactMenu(mnWeb_, kWebCode, &TCommunication::GoWebClick);
  const QList<QAction*> items = mnWeb_->actions();
  if (items.size() == 1) GoWebClick(*items[0]);
}

// A web address of a row always opens as a web page: only a web scheme
// opens as it stands, any other value as an "http:" address. So a value
// naming a program or a launcher on this computer (a path, "file:...") is
// never started, and "www.example.org:8080", whose host reads as a scheme,
// reaches the browser.
void TCommunication::GoWebClick(const QAction& item) {
  const QString address = ItemValue(item);
  const QString scheme = QUrl(address, QUrl::TolerantMode).scheme().toLower();
  const bool web = scheme == "http" || scheme == "https" || scheme == "ftp";
  ShellOpen(web ? address : "http://" + address, QString());
}

}  // namespace dorvanel
