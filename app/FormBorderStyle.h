#pragma once
// The main window's border style as configurations store it ("mainform" /
// "borderstyle") and the parameters dialog offers it: 0 none, 1 single,
// 2 sizeable, 3 dialog, 4 tool window, 5 sizeable tool window.

class QWidget;

namespace dorvanel {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
inline constexpr int kBorderStyleCount = 6;

// Sets the window's frame and whether it can be resized; a value outside
// 0..5 counts as sizeable. The window keeps its place and size.
void ApplyFormBorderStyle(QWidget* window, int style);

}  // namespace dorvanel
