#pragma once

// Where a window goes on the screen, as rectangles of whole frames (title bar and borders
// included) in the desktop's coordinates; available is a screen's area without panels.

#include <QRect>

namespace WindowRects {

// frame moved (and, when it is bigger than available, cut to it) so that all of it is inside
// available; a frame already inside stays where it is.
QRect KeepInside(QRect frame, const QRect& available);

// A window of the given frame size beside the main window's frame: to its right when it fits
// there, else to its left, else at the right pushed back inside the screen over the main
// window's right part; tops level with the main window's. Always inside available.
QRect Beside(const QRect& mainFrame, const QSize& frameSize, const QRect& available);

}  // namespace WindowRects
