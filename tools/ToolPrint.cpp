// dorvanel-tool print: prints the rows one search finds into a PDF file, as
// the window prints its results list: the same Printing and text printer,
// with the database's print parameters and the visible types and list font
// of its window configuration. Reads the database only. This is the one
// part of the tool that uses Qt (its GUI and print support, offscreen), so
// it is a program of its own, dorvanel-tool-print, that dorvanel-tool runs
// with its own command line.

#include "ToolCommands.h"
#include "ToolFind.h"
#include "ToolRun.h"
#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "Cp1251.h"
#include "MemIni.h"
#include "PrintText.h"
#include "QtPrintSurface.h"
#include "Search.h"
#include "TelBase.h"
#include "TxtPrinter.h"
#include "WindowConfig.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>

#include <cstdio>

namespace dorvanel::tool {
namespace {

// The window configuration the database opens with; empty when it has none.
TMemIni OpeningConfiguration(TOpenDatabase& db) {
  std::string text;
  db.ReadEntry(kConfigPrefix + db.Params().ConfigName, text);
  return StreamToIni(text);
}

// Qt's GUI without a display, for fonts and the printer.
QGuiApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "dorvanel-tool";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

}  // namespace

int RunPrint(ToolArgs& args) {
  const std::optional<std::string> pdf = args.TakeOption("--pdf");
  const std::vector<InputLine> lines = TakeInputLines(args);
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();
  if (!pdf || pdf->empty()) throw ToolUsageError("нужен параметр --pdf OUT.pdf");

  TToolSettings settings;
  TOpenDatabase db(settings);
  TTelBase store;
  ReadDatabase(db, path, std::nullopt, store);
  const std::optional<SearchResult> found = SearchRows(&store, BuildCriteria(lines, db.Params().Noc));
  if (!found) throw ToolError("не удалось прочитать строки " + path);
  if (found->MaskError) throw ToolError(Cp1251ToUtf8(found->Status), kExitUsage);
  if (found->Rows.empty()) throw ToolError("ничего не найдено: печатать нечего, " + *pdf + " не записан");

  TWindowConfig defaults;
  defaults.VisibleTypes = store.Types().AllCodes();
  const TWindowConfig window = ReadWindowConfig(OpeningConfiguration(db), defaults);

  OffscreenApplication();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(*pdf));
  printer.setPageSize(QPageSize(QPageSize::A4));
  bool failed = false;
  TQtPrintSurface surface(printer, [&](const std::string& text, const std::string&) {
    std::fprintf(stderr, "dorvanel-tool print: %s\n", Cp1251ToUtf8(text).c_str());
    failed = true;
  });
  TTxtPrinter tp(&surface);
  Printing(tp, PrintTextOfRows(store, found->Rows, window.VisibleTypes), ListFontOf(window), path, db.Params());
  std::printf("Напечатано строк: %zu, страниц: %d\n", found->Rows.size(), surface.Pages());
  return failed ? 1 : 0;
}

}  // namespace dorvanel::tool

int main(int argc, char** argv) {
  using namespace dorvanel::tool;
  constexpr ToolCommand kPrint[] = {{"print", kPrintUsage, RunPrint}};
  return RunTool(kPrint, argc, argv);
}
