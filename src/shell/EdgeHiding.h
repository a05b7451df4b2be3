// Edge hiding of the main window: where the window goes on one tick of Timer1.
#pragma once
#include <QPoint>
#include <QRect>
#include <optional>

namespace kovani {

class EdgeHiding {
public:
    static constexpr int kStrip = 40;     // twips left on the screen when hidden
    static constexpr int kRevealed = -10; // twips: top or left of a revealed window
    static constexpr int kTouchPixels =
        4;                                // a rectangle this close to the top or left edge counts as touching
    static constexpr int kTouchTwips = 4; // likewise at the right edge, measured in twips

    struct Input {
        QPoint cursor;          // pixels, screen coordinates relative to the screen's origin
        QRect rect;             // the window's outer rectangle in the same pixels
        QRect window;           // the same rectangle in twips (left, top, width, height)
        int screenWidth = 0;    // twips
        int twipsPerPixel = 15; // a glide step is never shorter than one pixel
        bool normalAndVisible = true;
    };

    // The window's new top-left corner in twips, or nothing when it stays where it is.
    static std::optional<QPoint> tick(const Input& in);
    // "显示主窗口": the window's top-left corner (twips) pulled fully onto the screen, left and top first.
    static QPoint shownPosition(const QRect& window, int screenWidth);
};

} // namespace kovani
