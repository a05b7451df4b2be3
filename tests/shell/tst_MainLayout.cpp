// The main window's size minimums, element placement and the account view's width switch.
#include "shell/AccountViewSwitch.h"
#include "shell/MainLayout.h"

#include <QTest>

using namespace kovani;

// Checks MainLayout's pure geometry and AccountViewSwitch's width bookkeeping, with no windows
// created, so all numbers are compared as plain twips.
class TestMainLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each side is raised on its own to at least 3000 wide and 6000 high. A size above both, such
    // as the initial 3660 by 7680, passes unchanged.
    void sizeMinimums_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("limited");
        QTest::newRow("too small both ways") << QSize(2000, 4000) << QSize(3000, 6000);
        QTest::newRow("too narrow") << QSize(2999, 7000) << QSize(3000, 7000);
        QTest::newRow("too low") << QSize(4000, 5999) << QSize(4000, 6000);
        QTest::newRow("initial size") << QSize(3660, 7680) << QSize(3660, 7680);
    }
    // One call per data row; limitedSize only clamps and never shrinks a side that is already
    // large enough.
    void sizeMinimums() {
        QFETCH(QSize, requested);
        QFETCH(QSize, limited);
        QCOMPARE(MainLayout::limitedSize(requested), limited);
    }

    // A 40 margin surrounds everything. The 600 face leaves the name line at x 680 (40 + 600 +
    // 40). The status line sits 80 below a 240-high name line. With client 3600x7200 and a 450
    // bar, the bar starts at y 6710 and is 3520 wide. The list runs from y 680 down to 40 above
    // the bar, so its height is 5990.
    void elementsFollowTheClientArea() {
        const QSize client(3600, 7200);
        const int bar = 450;
        QCOMPARE(MainLayout::face(), QRect(40, 40, 600, 600));
        QCOMPARE(MainLayout::nameLine(), QPoint(680, 40));
        QCOMPARE(MainLayout::statusLine(240), QPoint(680, 40 + 240 + 80));
        const QRect barRect = MainLayout::bottomBar(client, bar);
        QCOMPARE(barRect, QRect(40, 7200 - 450 - 40, 3600 - 80, 450));
        const QRect list = MainLayout::list(client, bar);
        QCOMPARE(list.topLeft(), QPoint(40, 680));
        QCOMPARE(list.width(), 3600 - 80);
        QCOMPARE(list.y() + list.height(), barRect.y() - 40);
    }

    // With screen 15360x11520 and window 3660x7680, x is half the screen width (7680) and y is
    // (11520 - 7680) / 2 = 1920.
    void initialPosition() {
        QCOMPARE(MainLayout::initialPosition(QSize(15360, 11520), QSize(3660, 7680)), QPoint(7680, 1920));
    }

    // Only a switch that actually widens the window saves the old width. Only a window still at
    // the account width (here 5505) is narrowed again. Any other width, like 4200, is left alone.
    void accountViewWidensAndVisitorViewRestores() {
        AccountViewSwitch view;
        QCOMPARE(view.showVisitors(3660), std::nullopt); // nothing saved yet
        QCOMPARE(view.showAccounts(3660, true), std::optional<int>(5505));
        QCOMPARE(view.savedWidth(), 3660);
        QCOMPARE(view.showAccounts(5505, true), std::nullopt); // already wide: the saved width stays
        QCOMPARE(view.savedWidth(), 3660);
        QCOMPARE(view.showVisitors(5505), std::optional<int>(3660));
        // Resized by hand in between: the window keeps the operator's width.
        QCOMPARE(view.showVisitors(4200), std::nullopt);
    }

    // When the second argument is false, showAccounts neither resizes nor saves, so savedWidth
    // stays 0 and no later showVisitors has anything to restore.
    void accountViewWithRealAccountsKeepsTheWidth() {
        AccountViewSwitch view;
        QCOMPARE(view.showAccounts(3660, false), std::nullopt);
        QCOMPARE(view.savedWidth(), 0);
        QCOMPARE(view.showVisitors(5505), std::nullopt);
    }

    // The account width 5505 must be recognised after a round trip through whole pixels. At 15
    // twips a pixel it is exactly 367 pixels, and 368 is rejected. At 10 twips a pixel 5505 falls
    // between 550 and 551 pixels; 551 is accepted and 549 is rejected.
    void accountWidthReadBackFromPixels_data() {
        QTest::addColumn<int>("twipsPerPixel");
        QTest::addColumn<int>("widthReadBack");
        QTest::addColumn<bool>("isAccountWidth");
        QTest::newRow("96 dpi") << 15 << 367 * 15 << true;
        QTest::newRow("96 dpi, a pixel wider") << 15 << 368 * 15 << false;
        QTest::newRow("144 dpi") << 10 << 551 * 10 << true;
        QTest::newRow("144 dpi, a pixel narrower") << 10 << 549 * 10 << false;
    }
    // The switch is built with the pixel size in twips, which is the only input the tolerance
    // depends on.
    void accountWidthReadBackFromPixels() {
        QFETCH(int, twipsPerPixel);
        QFETCH(int, widthReadBack);
        QFETCH(bool, isAccountWidth);
        QCOMPARE(AccountViewSwitch(twipsPerPixel).isAccountViewWidth(widthReadBack), isAccountWidth);
    }
};

// A core application is enough because neither class under test creates a widget.
QTEST_GUILESS_MAIN(TestMainLayout)
#include "tst_MainLayout.moc"
