// The main window on a database of 200,000 generated contact rows, driven
// offscreen: a search that lists every row, from the release of Enter to the
// list showing the new count, and the painting of one screenful of items.

#include "ContactGen.h"
#include "DataListBox.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "OpenDatabase.h"
#include "TelBase.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace dorvanel;

constexpr int kRows = 200000;

// Dialogs nobody answers: the benchmarks never open one.
class NoDialogs : public TDialogs {
 public:
  QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  MessageAnswer Message(QWidget*, const QString&, const QString&, MessageButtons) override {
    return MessageAnswer::Ok;
  }
  int Choose(QWidget*, const QString&, const QString&, const QStringList&, int) override { return -1; }
  void Error(QWidget*, const QString&) override {}
  int Exec(QDialog&) override { return 0; }
  bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
  bool ChooseColor(QWidget*, std::uint32_t&) override { return false; }
  bool ChooseFont(QWidget*, TFontChoice&) override { return false; }
};

// The window with the generated database opened from a file of its own.
TMainForm& Window() {
  static TMainForm* form = [] {
    bench::UseShippedCatalogue();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dorvanel-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    static TSettingsFile settings;
    settings.Open((folder / "KVELT.ini").string());
    const std::string path = (folder / "bench.alz").string();
    {
      TTelBase generated;
      bench::FillStore(generated, kRows);
      test::WriteDatabase(path, generated, settings);
    }
    static TOpenDatabase db(settings);
    static NoDialogs dialogs;
    auto* window = new TMainForm(dialogs, db);
    db.Open(path);
    std::filesystem::remove_all(folder);
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
    return window;
  }();
  return *form;
}

void BM_SearchListingEveryRow(benchmark::State& state) {
  TMainForm& form = Window();
  form.lb1()->setFocus();
  for (auto _ : state) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.lb1(), &release);
    QApplication::processEvents();  // the view lays out and shows the new count
    if (form.lb1()->ItemCount() != kRows) state.SkipWithError("not every row listed");
  }
}
BENCHMARK(BM_SearchListingEveryRow)->Unit(benchmark::kMillisecond);

void BM_PaintOneScreenful(benchmark::State& state) {
  TMainForm& form = Window();
  TDataListBox* list = form.lb1();
  if (list->ItemCount() == 0) {
    for (int row = 0; row < kRows; ++row) list->AddIndex(row);
    list->ApplyCount();
    QApplication::processEvents();
  }
  int visible = list->viewport()->height() / list->ItemHeight();
  for (auto _ : state) list->viewport()->repaint();
  state.counters["items"] = visible;
}
BENCHMARK(BM_PaintOneScreenful)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
