// The client's own icons, drawn as vectors so they stay crisp at every size and pixel ratio.
#pragma once
#include <QIcon>
#include <QPixmap>

namespace kovani {

class ShellIcons {
public:
    static QIcon application(); // the window and tray icon: a speech bubble
    static QIcon blank();       // fully transparent, for the tray icon's flashing
    static QIcon menu();
    static QIcon code();
    static QIcon kefu();
    static QIcon account();
    static QIcon visitor(); // image 1 of the visitor list
    static QIcon header();  // image 3 of the visitor list
    static QIcon heading(); // image 2 of the run-state tree
    // The default face picture, 47 x 47 at the given pixel ratio.
    static QPixmap defaultFace(qreal devicePixelRatio);
};

} // namespace kovani
