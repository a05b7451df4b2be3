#include "shell/EdgeHiding.h"

#include <algorithm>

namespace kovani {

namespace {

// Part of the remaining way, but at least one pixel: a shorter step rounds to no movement at all and
// would leave the window stuck a few pixels short of its strip.
int glideStep(int remaining, int divisor, int twipsPerPixel) {
    return std::min(remaining, std::max(remaining / divisor, twipsPerPixel));
}

} // namespace

std::optional<QPoint> EdgeHiding::tick(const Input& in) {
    if (!in.normalAndVisible) return std::nullopt;
    const int left = in.window.x();
    const int top = in.window.y();
    const int width = in.window.width();
    const int height = in.window.height();
    const QRect& r = in.rect;
    const QPoint& c = in.cursor;

    // QRect's right() and bottom() are the last pixel inside; the window's edges lie one further.
    const bool cursorInside =
        c.x() > r.left() && c.x() < r.left() + r.width() && c.y() > r.top() && c.y() < r.top() + r.height();
    if (cursorInside) {
        if (top < 0) return QPoint(left, kRevealed);
        if (left < 0) return QPoint(kRevealed, top);
        if (left + width - 10 >= in.screenWidth) return QPoint(in.screenWidth - width, top);
        return std::nullopt;
    }

    if (r.top() <= kTouchPixels) {
        if (top <= kStrip - height) return QPoint(left, kStrip - height);
        return QPoint(left, top - glideStep(height - kStrip + top, 8, in.twipsPerPixel));
    }
    if (r.left() <= kTouchPixels) {
        if (left <= kStrip - width) return QPoint(kStrip - width, top);
        return QPoint(left - glideStep(width - kStrip + left, 4, in.twipsPerPixel), top);
    }
    if (left + width >= in.screenWidth - kTouchTwips) {
        if (left < in.screenWidth - kStrip)
            return QPoint(left + glideStep(in.screenWidth - kStrip - left, 4, in.twipsPerPixel), top);
        return QPoint(in.screenWidth - kStrip, top);
    }
    return std::nullopt;
}

QPoint EdgeHiding::shownPosition(const QRect& window, int screenWidth) {
    QPoint p = window.topLeft();
    if (p.x() < 0) p.setX(0);
    if (p.y() < 0) p.setY(0);
    if (p.x() > screenWidth - window.width()) p.setX(screenWidth - window.width());
    return p;
}

} // namespace kovani
