#pragma once
// The print commands of the main window over its results list: print all
// rows or the selected ones, with or without the print dialog and its
// preview, gather selected rows in the print preparation window, and set up
// the printer. Every print ends in Printing.
//
// A print never writes a file the user has not chosen for it: "Печать..."
// chooses in the print dialog (which asks before overwriting a file); the
// other commands print on the printer chosen there, or, when that is a PDF
// file or no printer is installed, ask for the file each time (the save
// dialog asks before overwriting). Where a job went is shown in the status
// bar. Pages keep the printer's own margins, at least 10 mm, until the user
// sets others in "Настройка принтера...".

#include <QMarginsF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace dorvanel {

class TDataListBox;
class TDialogs;
class TOpenDatabase;
class TPS;
class TQtPrintSurface;
class TTxtPrinter;

class TPrintCommands {
 public:
  // Runs a command so that an error it does not handle reaches the standard
  // error box (the main window's guard).
  using Guard = std::function<void(const std::function<void()>&)>;

  // Prints the rows of `db` that `list` shows; both outlive the commands.
  TPrintCommands(TOpenDatabase& db, QWidget& window, TDialogs& dialogs, TDataListBox& list, Guard guard);
  ~TPrintCommands();

  void nPrintClick();          // "Печать...": the print dialog, which offers a preview
  void PrintAllExecute();      // "Печать всё "
  void PrintSelectExecute();   // "Печать выделеные"
  void AddPrintExecute();      // "Добавить в список для печати"
  void PrintSetup1Click();     // "Настройка принтера..."

  // Prints `text` (Windows-1251 with CR LF) without the print dialog, on
  // the target ChooseTarget gives.
  void Printing(const std::string& text);

  // The least page margin, in millimetres, of a printer whose margins the
  // user has not set.
  static constexpr double kMinMarginMm = 10;

  TPS& PrintList() const { return *ps_; }
  // The printer the commands print on (made on first use).
  QPrinter& Printer();

 private:
  std::vector<int> AllRows() const;
  std::vector<int> SelectedRows() const;
  std::string TextOf(const std::vector<int>& rows) const;
  // The printer chosen, or a PDF file the user chooses now; false when the
  // user cancels.
  bool ChooseTarget();
  void ApplyMargins();
  // The one way into the text printer.
  void PrintNow(const std::string& text);
  void ReportTarget();
  void PrintOn(TQtPrintSurface& surface, const std::string& text);
  void ShowPreview(const std::string& text);
  std::function<void(const std::string&, const std::string&)> ErrorSink();

  TOpenDatabase& db_;
  QWidget& window_;
  TDialogs& dialogs_;
  TDataListBox& list_;
  Guard guard_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<TQtPrintSurface> surface_;
  std::unique_ptr<TTxtPrinter> tp_;
  std::unique_ptr<TPS> ps_;
  std::optional<QMarginsF> userMargins_;  // millimetres, set in "Настройка принтера..."
};

}  // namespace dorvanel
