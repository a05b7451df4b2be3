/*
 * Thin wrappers over the desktop: opening a checked target through the shell, toggling a window's
 * always-on-top flag, and measuring the strip below the primary screen's work area in twips.
 */
#include "common/ui/Desktop.h"

#include "common/ShellTarget.h"
#include "common/Twips.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kovani {

bool OpenWithExplorer(const QString& target, const QString& appFolder) {
    const QUrl url = shellTargetUrl(target, appFolder);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void SetTopMost(QWidget* window, bool topMost) {
    if (!window) return;
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    // Changing the flag hides a top-level window, so its old geometry is put back and it is shown
    // again if it was visible before.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    window->setGeometry(geometry);
    if (visible) window->show();
}

qint16 TaskbarHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 0;
    const double dpi = screen->logicalDotsPerInchY();
    // A 1080-pixel screen with a work area ending 40 pixels higher gives 40 pixels, which is 600
    // twips at 96 dpi.
    const int below = screen->geometry().bottom() - screen->availableGeometry().bottom();
    return qint16(pixelsToTwips(qMax(0, below), dpi));
}

} // namespace kovani
