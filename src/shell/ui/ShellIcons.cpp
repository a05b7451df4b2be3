/*
 * Builds icons from vector shapes: drawn replays one painting function on a 32-unit canvas at nine
 * pixel sizes and gathers the results into one QIcon, and person supplies the head-and-shoulders
 * figure that several icons reuse. Only blank and defaultFace bypass drawn.
 */
#include "shell/ui/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace kovani {

namespace {

using Painter = std::function<void(QPainter&)>;

// Shared palette; several icons derive outline colours from these with darker() or lighter().
const QColor kBlue(0x2f, 0x7b, 0xd9);
const QColor kDarkBlue(0x1d, 0x5b, 0xa8);
const QColor kGreen(0x3a, 0xa8, 0x5c);
const QColor kOrange(0xe8, 0x8a, 0x1a);
const QColor kGrey(0x5f, 0x6b, 0x7a);

// Paints on a 32 x 32 canvas at every size the icon is asked for.
QIcon drawn(const Painter& paint) {
    QIcon icon;
    // Each size is painted natively, so QIcon can hand out a pixmap drawn at the asked size
    // instead of a resampled one.
    for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128}) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared to keep the corners
        // transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 32-unit drawing onto each size: at 16 pixels one unit is half a pixel, at 128
        // it is four.
        p.scale(size / 32.0, size / 32.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A head circle above a rounded torso, with the origin at the neck; at scale 1 it spans 20 units
// wide and from y -11.5 to 12. save and restore keep the translation and scale out of the caller's
// later drawing.
void person(QPainter& p, QColor colour, QPointF at, qreal scale) {
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, -6), 5.5, 5.5);
    QPainterPath body;
    body.moveTo(-10, 12);
    body.cubicTo(-10, 2, -5, 0.5, 0, 0.5);
    body.cubicTo(5, 0.5, 10, 2, 10, 12);
    body.closeSubpath();
    p.drawPath(body);
    p.restore();
}

} // namespace

QIcon ShellIcons::application() {
    return drawn([](QPainter& p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(2, 4, 28, 20), 7, 7);
        QPainterPath tail;
        tail.moveTo(8, 22);
        tail.lineTo(6, 30);
        tail.lineTo(15, 23);
        // The tail is united with the bubble so a single outline is stroked around both, with no
        // seam where they meet.
        bubble = bubble.united(tail);
        p.setPen(QPen(kDarkBlue, 1.2));
        p.setBrush(kBlue);
        p.drawPath(bubble);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Three dots 6 units apart at x 10, 16 and 22, centred in the bubble, which runs from x 2
        // to 30.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(10 + 6 * i, 14), 2.2, 2.2);
    });
}

QIcon ShellIcons::blank() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

QIcon ShellIcons::menu() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kGrey, 3.2, Qt::SolidLine, Qt::RoundCap));
        for (int y : {8, 16, 24})
            p.drawLine(QPointF(6, y), QPointF(26, y));
    });
}

QIcon ShellIcons::code() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kDarkBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(11, 8), QPointF(4, 16), QPointF(11, 24)}));
        p.drawPolyline(QPolygonF({QPointF(21, 8), QPointF(28, 16), QPointF(21, 24)}));
        p.setPen(QPen(kOrange, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 6), QPointF(14, 26));
    });
}

QIcon ShellIcons::kefu() {
    return drawn([](QPainter& p) {
        person(p, kBlue, QPointF(16, 15), 1.15);
        // A headset: the service desk.
        p.setPen(QPen(kDarkBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, so this draws the band from 20 to 160
        // degrees, over the head.
        p.drawArc(QRectF(8.5, 1.5, 15, 15), 20 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kDarkBlue);
        // The two pads mirror each other about x 16, at the ends of the arc.
        p.drawRoundedRect(QRectF(7, 7, 3.5, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(21.5, 7, 3.5, 6), 1.5, 1.5);
    });
}

QIcon ShellIcons::account() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kGreen.darker(130), 1.2));
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(11, 16), 7.5, 7.5);
        p.setPen(QPen(kGreen.darker(130), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 16), QPointF(29, 16));
        p.drawLine(QPointF(25, 16), QPointF(25, 21));
        p.drawLine(QPointF(29, 16), QPointF(29, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Painted last, on top of the green disc, so the white dot reads as a hole.
        p.drawEllipse(QPointF(9, 16), 2.5, 2.5);
    });
}

QIcon ShellIcons::visitor() {
    return drawn([](QPainter& p) { person(p, kGreen, QPointF(16, 17), 1.2); });
}

QIcon ShellIcons::header() {
    return drawn([](QPainter& p) {
        // The grey figure is drawn first, so the larger blue one overlaps it in front.
        person(p, kGrey.lighter(130), QPointF(21, 15), 0.9);
        person(p, kBlue, QPointF(13, 18), 1.05);
    });
}

QIcon ShellIcons::heading() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kOrange.darker(120), 1.2));
        p.setBrush(kOrange);
        QPainterPath folder;
        folder.moveTo(3, 9);
        folder.lineTo(12, 9);
        folder.lineTo(15, 12);
        folder.lineTo(29, 12);
        folder.lineTo(29, 27);
        folder.lineTo(3, 27);
        folder.closeSubpath();
        p.drawPath(folder);
    });
}

QPixmap ShellIcons::defaultFace(qreal devicePixelRatio) {
    // The backing store is 47 logical units times the ratio, while drawing stays in logical units;
    // a ratio of 2 gives a 94-pixel side.
    const int side = qRound(47 * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 47);
    sky.setColorAt(0, QColor(0xe8, 0xf1, 0xfb));
    sky.setColorAt(1, QColor(0xc6, 0xda, 0xf2));
    p.fillRect(QRectF(0, 0, 47, 47), sky);
    // At scale 2 the torso reaches y 54, past the bottom, so the clip cuts the shoulders off at
    // the square's edge.
    p.setClipRect(QRectF(0, 0, 47, 47));
    person(p, kBlue, QPointF(23.5, 30), 2.0);
    return pixmap;
}

} // namespace kovani
