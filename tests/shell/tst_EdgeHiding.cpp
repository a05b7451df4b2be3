// Edge hiding of the main window: the glide to each edge, the strip left, the reveal and "显示主窗口".
#include "shell/EdgeHiding.h"

#include <QTest>
#include <cmath>

using namespace kovani;

namespace {

constexpr int kTpp = 15; // twips per pixel at 96 dots per inch
const QSize kScreenPx(1024, 768);
const QSize kWindowPx(244, 512); // 3660 x 7680 twips

// A window as the desktop holds it: whole pixels; every tick reads it and moves it in twips.
struct DesktopWindow {
    QRect px;

    EdgeHiding::Input input(QPoint cursor) const {
        EdgeHiding::Input in;
        in.cursor = cursor;
        in.rect = px;
        in.window = QRect(px.x() * kTpp, px.y() * kTpp, px.width() * kTpp, px.height() * kTpp);
        in.screenWidth = kScreenPx.width() * kTpp;
        in.twipsPerPixel = kTpp;
        return in;
    }
    QPoint twips() const { return px.topLeft() * kTpp; }
    // Returns whether the window moved.
    bool tick(QPoint cursor, QPoint* twipsSet = nullptr) {
        const auto next = EdgeHiding::tick(input(cursor));
        if (!next) return false;
        if (twipsSet) *twipsSet = *next;
        const QPoint p(int(std::lround(next->x() / double(kTpp))),
                       int(std::lround(next->y() / double(kTpp))));
        const bool moved = p != px.topLeft();
        px.moveTopLeft(p);
        return moved;
    }
};

const QPoint kFarAway(600, 700);

} // namespace

class TestEdgeHiding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hidesAtEdgeAndRevealsAtOnce_data() {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("hidden");   // twips after the glide
        QTest::addColumn<QPoint>("revealed"); // twips after the cursor enters the strip
        const int sw = kScreenPx.width() * kTpp;
        const int w = kWindowPx.width() * kTpp;
        const int h = kWindowPx.height() * kTpp;
        QTest::newRow("top") << QPoint(300, 0) << QPoint(300 * kTpp, 40 - h) << QPoint(300 * kTpp, -10);
        QTest::newRow("left") << QPoint(0, 100) << QPoint(40 - w, 100 * kTpp) << QPoint(-10, 100 * kTpp);
        QTest::newRow("right") << QPoint(kScreenPx.width() - kWindowPx.width(), 100)
                               << QPoint(sw - 40, 100 * kTpp) << QPoint(sw - w, 100 * kTpp);
        // The top edge goes first, then the left.
        QTest::newRow("top-left corner") << QPoint(0, 2) << QPoint(0, 40 - h) << QPoint(0, -10);
    }
    void hidesAtEdgeAndRevealsAtOnce() {
        QFETCH(QPoint, start);
        QFETCH(QPoint, hidden);
        QFETCH(QPoint, revealed);
        DesktopWindow window{QRect(start, kWindowPx)};

        int ticks = 0;
        QPoint last;
        while (window.tick(kFarAway, &last))
            QVERIFY2(++ticks < 60, "the glide does not come to rest");
        QVERIFY(ticks > 3); // a glide, not a jump
        QCOMPARE(last, hidden);

        // The cursor enters the strip that stays on the screen.
        const QRect visible = window.px.intersected(QRect(QPoint(0, 0), kScreenPx));
        QVERIFY(!visible.isEmpty());
        QPoint moved;
        window.tick(visible.center(), &moved);
        QCOMPARE(moved, revealed);
        // Revealed, it stays while the cursor is inside.
        QVERIFY(!window.tick(visible.center()));
    }

    void glideShrinksGeometrically() {
        DesktopWindow window{QRect(QPoint(300, 0), kWindowPx)};
        const int h = window.px.height() * kTpp;
        QPoint next;
        window.tick(kFarAway, &next);
        QCOMPARE(next.y(), 0 - (h - 40) / 8);
        DesktopWindow side{QRect(QPoint(0, 100), kWindowPx)};
        side.tick(kFarAway, &next);
        QCOMPARE(next.x(), 0 - (side.px.width() * kTpp - 40) / 4);
    }

    void staysAwayFromEdges_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("normalAndVisible");
        QTest::newRow("middle of the screen") << QRect(QPoint(300, 100), kWindowPx) << true;
        QTest::newRow("touching, but minimised or hidden") << QRect(QPoint(300, 0), kWindowPx) << false;
        QTest::newRow("five pixels from the top") << QRect(QPoint(300, 5), kWindowPx) << true;
    }
    void staysAwayFromEdges() {
        QFETCH(QRect, rect);
        QFETCH(bool, normalAndVisible);
        DesktopWindow window{rect};
        auto in = window.input(kFarAway);
        in.normalAndVisible = normalAndVisible;
        QVERIFY(!EdgeHiding::tick(in));
    }

    void showMainPullsTheWindowOnScreen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("shown");
        const int sw = 15360;
        QTest::newRow("hidden at the left") << QRect(40 - 3660, 1500, 3660, 7680) << QPoint(0, 1500);
        QTest::newRow("hidden at the top") << QRect(4500, 40 - 7680, 3660, 7680) << QPoint(4500, 0);
        QTest::newRow("hidden at the right") << QRect(sw - 40, 1500, 3660, 7680) << QPoint(sw - 3660, 1500);
        QTest::newRow("on the screen") << QRect(4500, 1500, 3660, 7680) << QPoint(4500, 1500);
    }
    void showMainPullsTheWindowOnScreen() {
        QFETCH(QRect, window);
        QFETCH(QPoint, shown);
        QCOMPARE(EdgeHiding::shownPosition(window, 15360), shown);
    }
};

QTEST_GUILESS_MAIN(TestEdgeHiding)
#include "tst_EdgeHiding.moc"
