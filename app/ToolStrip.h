#pragma once
// The strip of movable tool bars at the top of the main window (cb1). Each
// bar sits at its own position inside the strip; the user drags a bar by
// its empty area. The strip is as high as its lowest visible bar. A bar
// that does not fit the strip's width is cut to it and shows its overflow
// arrow (the tool bar's extension); the strip is never narrower than each
// bar's place plus its arrow.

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
  QSize minimumSizeHint() const override;

 signals:
  // The width the strip needs has changed; the window keeps to it (a main
  // window's layout takes only the height of its menu widget).
  void MinimumWidthChanged(int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();
  void FitWidths();

  QList<QToolBar*> bars_;
  QToolBar* dragged_ = nullptr;
  QPoint dragOffset_;
};

}  // namespace dorvanel
