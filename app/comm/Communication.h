#pragma once
// The communication bar (tb2): the phone dialer, the fax program (with the
// hand-over to VentaFax), the mail client and the browser, started through
// ShellOpen for the rows selected in the results list. The numbers and
// addresses come from the fields of fixed type codes.

#include <QObject>
#include <QStringList>

#include <string>

class QAction;
class QMenu;
class QToolBar;

namespace dorvanel {

class TDialogs;
class TOpenDatabase;
class TMainForm;

// Field type codes the actions rely on.
inline constexpr unsigned char kFaxCode = '!';
inline constexpr unsigned char kEmailCode = ',';
inline constexpr unsigned char kWebCode = '2';
inline constexpr unsigned char kCompanyCode = '-';
inline constexpr const char* kContactCodes = "\"*7";  // surname, first name, patronymic

// A program to start and its parameters, as the base parameters hold text.
struct TProgramStart {
  std::string program;
  std::string parameters;
};

// The fax program to start for `number` of row `row` of `db`. With
// UseVentaFax on, the number, the row's company and contact person are first
// written to section "History" of "ventafax.ini" in the fax program's folder
// and the program gets "/s"; a file that cannot be written raises
// EInOutError, so nothing is started.
TProgramStart PrepareVentaFax(const TOpenDatabase& db, const std::string& number, int row);

// The "mailto:" URL (RFC 6068) for `addresses`, joined by ",", each
// percent-encoded but for the characters an address may hold as they are,
// so no value can add a header field or a second recipient list; with an
// attachment, one "attach" field holding exactly that one file name. Without
// an attachment there is no query.
QString MailtoUrl(const QStringList& addresses, const QString& attachment);

class TCommunication : public QObject {
 public:
  TCommunication(TMainForm& form, TDialogs& dialogs);

  // Gives the tool buttons "Факс", "e-mail" and "Web" of `bar` their
  // drop-down menus, rebuilt every time they open.
  void AttachMenus(QToolBar& bar);

  void tbFoneClick();
  void tbFaxClick();
  void tbEmailClick();
  void tbWebClick();

  QMenu* mnFax() const { return mnFax_; }
  QMenu* mnEmail() const { return mnEmail_; }
  QMenu* mnWeb() const { return mnWeb_; }

  using ItemHandler = void (TCommunication::*)(const QAction& item);
  // Rebuilds `menu`: one item per value of type `code` of the selected rows,
  // in list order and the rows' stored order; the item's caption is the
  // value as stored, its data the row index.
  void FillContactMenu(QMenu* menu, unsigned char code, ItemHandler handler);

 private:
  void GoFaxClick(const QAction& item);
  void GoEmailClick(const QAction& item);
  void GoWebClick(const QAction& item);
  void StartFax(const std::string& number, int row);
  bool MayStart() const;
  // Asks `question` (Yes/No, caption "Ошибка запуска!"); on Yes shows the
  // parameters dialog. False when the user said No.
  bool OfferParameters(const char* question);
  QMenu* NewMenu(const char* name, unsigned char code, ItemHandler handler);

  TMainForm& form_;
  TDialogs& dialogs_;
  QMenu* mnFax_;
  QMenu* mnEmail_;
  QMenu* mnWeb_;
};

}  // namespace dorvanel
