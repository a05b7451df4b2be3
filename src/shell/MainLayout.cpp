/*
 * Computes each element's place in twips from the margin and the face square, with each later
 * element placed relative to one computed before it.
 */
#include "shell/MainLayout.h"

#include <algorithm>

namespace kovani {

QSize MainLayout::limitedSize(QSize outer) {
    return {std::max(outer.width(), kMinWidth), std::max(outer.height(), kMinHeight)};
}

QPoint MainLayout::initialPosition(QSize screen, QSize outer) {
    return {screen.width() / 2, (screen.height() - outer.height()) / 2};
}

QRect MainLayout::face() {
    return {kMargin, kMargin, kFaceSize, kFaceSize};
}

QPoint MainLayout::nameLine() {
    // right() is the face's last twip, so +1 reaches its edge: 40 + 600 - 1 + 1 + 40 puts the name
    // line at x 680.
    return {face().right() + 1 + kMargin, face().top()};
}

QPoint MainLayout::statusLine(int nameLineHeight) {
    return {nameLine().x(), nameLine().y() + nameLineHeight + 2 * kMargin};
}

QRect MainLayout::bottomBar(QSize client, int barHeight) {
    return {kMargin, client.height() - barHeight - kMargin, client.width() - 2 * kMargin, barHeight};
}

QRect MainLayout::list(QSize client, int barHeight) {
    const int top = face().bottom() + 1 + kMargin;
    const int bottom = bottomBar(client, barHeight).top() - kMargin;
    // Clamped at zero, so a client area too short for face, margins and bar gives the list an
    // empty height instead of a negative one.
    return {kMargin, top, client.width() - 2 * kMargin, std::max(0, bottom - top)};
}

} // namespace kovani
