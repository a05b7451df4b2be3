// Desktop facilities: the shell opener, always-on-top, and the strip below the work area.
#pragma once
#include <QString>

class QWidget;

namespace kovani {

// Opens web addresses (http, https) in the browser and the client's folders in the file manager;
// anything else is refused. Returns whether the desktop was asked to open it.
bool OpenWithExplorer(const QString& target, const QString& appFolder);
void SetTopMost(QWidget* window, bool topMost);
// Height in twips of the strip below the work area of the primary screen (0 when the bar is elsewhere).
qint16 TaskbarHeight();

} // namespace kovani
