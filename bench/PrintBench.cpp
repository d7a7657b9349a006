// Printing 10,000 generated contact rows in two columns: the layout alone on
// a surface of fixed measures that draws nothing, and the whole job through
// the Qt surface into a PDF file (its time and size).

#include "BaseParams.h"
#include "ContactGen.h"
#include "PrintText.h"
#include "QtPrintSurface.h"
#include "TelBase.h"
#include "TestSurface.h"
#include "TxtPrinter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>

namespace {

using namespace dorvanel;

constexpr int kRows = 10000;

// The print text of the generated rows over every type, as "Печать всё "
// builds it.
const std::string& RowsText() {
  static const std::string text = [] {
    bench::UseShippedCatalogue();
    TTelBase store;
    bench::FillStore(store, kRows);
    std::vector<int> rows(kRows);
    for (int i = 0; i < kRows; ++i) rows[i] = i;
    return PrintTextOfRows(store, rows, store.Types().AllCodes());
  }();
  return text;
}

TBaseParams TwoColumns() {
  TBaseParams params;
  params.PrintTwoColumns = true;
  return params;
}

// A sheet of A4 at 1200 dpi with 8-point text: about 9,900 x 14,000 pixels,
// 50 pixels a character and 160 a line.
void BM_LayoutOnTestSurface(benchmark::State& state) {
  const std::string& text = RowsText();
  test::TTestSurface surface;
  surface.record = false;
  surface.pageWidth = 9900;
  surface.pageHeight = 14000;
  surface.charWidth = 50;
  surface.lineHeight = 160;
  TTxtPrinter tp(&surface);
  for (auto _ : state) Printing(tp, text, {}, "bench.alz", TwoColumns());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["pages"] = surface.page;
}
BENCHMARK(BM_LayoutOnTestSurface)->Unit(benchmark::kMillisecond);

void BM_PdfTwoColumns(benchmark::State& state) {
  const std::string& text = RowsText();
  const QString path = QDir::temp().filePath("dorvanel-print-bench.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  TQtPrintSurface surface(printer, [](const std::string&, const std::string&) {});
  TTxtPrinter tp(&surface);
  const TPrintFont font{"DejaVu Sans", 8, 0, 0};
  for (auto _ : state) Printing(tp, text, font, "bench.alz", TwoColumns());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["pages"] = surface.Pages();
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
  QFile::remove(path);
}
BENCHMARK(BM_PdfTwoColumns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
