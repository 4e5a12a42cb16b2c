#include "core/util/WindowRects.h"

#include <algorithm>

namespace WindowRects {

QRect KeepInside(QRect frame, const QRect& available) {
    if (available.isEmpty()) return frame;
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    const int left =
        std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1);
    const int top =
        std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1);
    frame.moveTo(left, top);
    return frame;
}

QRect Beside(const QRect& mainFrame, const QSize& frameSize, const QRect& available) {
    constexpr int kGap = 8;
    QRect r(QPoint(mainFrame.right() + 1 + kGap, mainFrame.top()), frameSize);
    const bool fitsRight = r.right() <= available.right();
    if (!fitsRight && mainFrame.left() - kGap - frameSize.width() >= available.left())
        r.moveLeft(mainFrame.left() - kGap - frameSize.width());
    // Neither side has room: at the right, pushed back onto the screen, so that it covers as
    // little of the main window as it can.
    return KeepInside(r, available);
}

}  // namespace WindowRects
