// The main window on a database of 200,000 generated contact rows, driven
// offscreen: a search that lists every row, from the release of Enter to the
// list showing the new count, and the painting of one screenful of items.

#include "BaseParams.h"
#include "ContactGen.h"
#include "DataListBox.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "TelBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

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
  void Error(QWidget*, const QString&) override {}
  int Exec(QDialog&) override { return 0; }
  bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
  bool ChooseColor(QWidget*, std::uint32_t&) override { return false; }
  bool ChooseFont(QWidget*, TFontChoice&) override { return false; }
};

// The window with the generated database loaded as if opened from a file.
TMainForm& Window() {
  static TMainForm* form = [] {
    bench::UseShippedCatalogue();
    CurrentBase = std::make_unique<TTelBase>();
    {
      TTelBase generated;
      bench::FillStore(generated, kRows);
      std::string stream = generated.SaveToStream();
      CurrentBase->LoadFromStream(stream);
    }
    BaseParams.VisibleTypes = CurrentBase->Types().AllCodes();
    static NoDialogs dialogs;
    auto* window = new TMainForm(dialogs);
    window->resize(800, 600);
    window->lb1()->SetCapacity(CurrentBase->RowCount());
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
