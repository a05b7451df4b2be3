// Placement of the main window's elements and its size limits, all in twips.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kovani {

class MainLayout {
public:
    static constexpr int kMargin = 40;
    static constexpr int kInitialWidth = 3660;
    static constexpr int kInitialHeight = 7680;
    static constexpr int kMinWidth = 3000;
    static constexpr int kMinHeight = 6000;
    static constexpr int kFaceSize = 600;

    // The outer size with the minimum width and height applied.
    static QSize limitedSize(QSize outer);
    // Left edge at half the screen width, vertically centred.
    static QPoint initialPosition(QSize screen, QSize outer);

    static QRect face();
    // The name line starts right of the face at its top; the status line sits below the name line.
    static QPoint nameLine();
    static QPoint statusLine(int nameLineHeight);
    static QRect bottomBar(QSize client, int barHeight);
    // The visitor list (and the account tree, which takes exactly the same rectangle).
    static QRect list(QSize client, int barHeight);
};

} // namespace kovani
