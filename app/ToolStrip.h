#pragma once
// The strip of movable tool bars at the top of the main window (cb1). Each
// bar sits at its own position inside the strip; the user drags a bar by
// its empty area. The strip is as high as its lowest visible bar.

#include <QWidget>

class QToolBar;

namespace dorvanel {

class TToolStrip : public QWidget {
  Q_OBJECT

 public:
  explicit TToolStrip(QWidget* parent = nullptr);

  void AddBar(QToolBar* bar, QPoint position);
  void MoveBar(QToolBar* bar, QPoint position);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();

  QList<QToolBar*> bars_;
  QToolBar* dragged_ = nullptr;
  QPoint dragOffset_;
};

}  // namespace dorvanel
