#pragma once
// Runs the network work of the synchronisation (discovery, a sync) so the
// window stays responsive and can cancel it: pending events are processed
// while the client waits for the server and at every step the engine
// reports.
//
// On the window's own thread, not another: the rows the engine changes are
// the rows the windows paint. On one thread a paint sees them only between
// two steps, whole, and every view checks its row numbers against the
// store; after the work the windows refresh (TSyncDialog::RowsChanged).

#include "HttpClient.h"
#include "SyncEngine.h"

#include <QObject>

#include <functional>

namespace dorvanel {

class TSyncRunner : public QObject {
  Q_OBJECT

 public:
  explicit TSyncRunner(QObject* parent = nullptr);

  // Runs `work` (its exceptions pass through); false without running it
  // when other work is running.
  bool Run(const std::function<void()>& work);
  bool Busy() const { return busy_; }
  // The running work gives up at its next wait or step (ESyncError).
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }

  // For the client and the engine of the running work.
  sync::THttpLimits Limits();
  sync::TSyncProgress Progress();

 signals:
  void Advanced(qulonglong done, qulonglong total);

 private:
  bool KeepGoing();

  bool busy_ = false;
  bool cancelled_ = false;
};

}  // namespace dorvanel
