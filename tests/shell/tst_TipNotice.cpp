// The pop-up notice: slide in, hold, slide out by ticks; a second notice; the link and its click.
#include "shell/TipNotice.h"

#include <QSignalSpy>
#include <QTest>

using namespace kovani;

namespace {
// Screen size in twips, matching the positions the notice reports.
constexpr int kScreenWidth = 15360;
constexpr int kScreenHeight = 11520;
} // namespace

class TestTipNotice : public QObject {
    Q_OBJECT

    TipNotice::Screen m_screen{kScreenWidth, kScreenHeight, 600};

    // The lambda reads m_screen at each call, so a change to m_screen after setUp is still seen by
    // the notice.
    void setUp(TipNotice& tip) {
        tip.setScreenSource([this] { return m_screen; });
    }
    // Ticks until the notice stops rising; returns the number of ticks.
    int riseToRest(TipNotice& tip) {
        // holdCounter becomes non-zero on the first tick at rest. The cap of 1000 returns -1 so a
        // notice that never rests fails a comparison instead of hanging the test.
        int ticks = 0;
        while (tip.holdCounter() == 0) {
            tip.Timer1Tick();
            if (++ticks > 1000) return -1;
        }
        return ticks;
    }

private Q_SLOTS:
    // Resets the task bar height, which the data-driven test changes, before every test.
    void init() { m_screen = {kScreenWidth, kScreenHeight, 600}; }

    // Task bar heights in twips: 600 raises the resting place, 0 lets the notice rest on the
    // screen's edge.
    void slidesInHoldsAndSlidesOut_data() {
        QTest::addColumn<int>("taskbar");
        QTest::newRow("task bar at the bottom") << 600;
        QTest::newRow("task bar elsewhere") << 0;
    }
    // The notice starts just below the screen at x 15360 - 3825 = 11535. With a 600 task bar, the
    // target is 11520 - 2115 - 600 = 8805. Rising takes (2715 + 49) / 50 = 55 ticks, plus one tick
    // that starts the hold, so 56. Without a task bar it takes 43 + 1. The hold then lasts until
    // tick 600, and sliding out returns the notice to its start, hidden.
    void slidesInHoldsAndSlidesOut() {
        QFETCH(int, taskbar);
        m_screen.taskbar = taskbar;
        TipNotice tip;
        setUp(tip);
        tip.OpenTip(QStringLiteral("来自北京(1.2.3.4)的访客上线了\tV1001"));
        QVERIFY(tip.visible());
        QVERIFY(tip.Timer1.isActive());
        QCOMPARE(tip.position(), QPoint(kScreenWidth - 3825, kScreenHeight));

        const int target = kScreenHeight - 2115 - taskbar;
        const int rise = (2115 + taskbar + 49) / 50; // 50 twips a tick, the last step may pass the target
        QCOMPARE(riseToRest(tip), rise + 1);
        QVERIFY(tip.position().y() <= target && tip.position().y() > target - 50);
        QCOMPARE(tip.holdCounter(), qint16(1));

        for (int i = 1; i < 599; ++i)
            tip.Timer1Tick();
        QVERIFY(tip.slidingIn());
        QCOMPARE(tip.holdCounter(), qint16(599));
        tip.Timer1Tick(); // the 600th tick at rest closes it
        QVERIFY(!tip.slidingIn());

        const int restingTop = tip.position().y();
        int ticks = 0;
        while (tip.Timer1.isActive() && ++ticks < 1000)
            tip.Timer1Tick();
        QCOMPARE(ticks, (kScreenHeight - taskbar - restingTop + 49) / 50);
        QVERIFY(!tip.visible());
        QCOMPARE(tip.position(), QPoint(kScreenWidth - 3825, kScreenHeight));
    }

    // After 300 more ticks the hold counter is 301. A new notice splits its text at the tab,
    // resets the hold to 0, and restarts 600 below the resting place. It therefore rises in 600 /
    // 50 = 12 ticks plus the one that starts the hold.
    void secondNoticeRestartsFromTheRestingHeight() {
        TipNotice tip;
        setUp(tip);
        tip.OpenTip(QStringLiteral("first\tV1"));
        riseToRest(tip);
        for (int i = 0; i < 300; ++i)
            tip.Timer1Tick();
        QCOMPARE(tip.holdCounter(), qint16(301));

        tip.OpenTip(QStringLiteral("second\thttp://example.com/"));
        QCOMPARE(tip.text(), QStringLiteral("second"));
        QCOMPARE(tip.link(), QStringLiteral("http://example.com/"));
        QCOMPARE(tip.holdCounter(), qint16(0));
        QCOMPARE(tip.position().y(), kScreenHeight - 2115); // dropped by the task bar's height
        QCOMPARE(riseToRest(tip), 600 / 50 + 1);
    }

    // One tick after CloseTip the notice is sliding out. A new OpenTip sets it sliding in again
    // from 11520 - 2115, the same place as a second notice.
    void noticeWhileSlidingOutJumpsBackUp() {
        TipNotice tip;
        setUp(tip);
        tip.OpenTip(QStringLiteral("first\t"));
        riseToRest(tip);
        tip.CloseTip();
        tip.Timer1Tick();
        tip.OpenTip(QStringLiteral("again\t"));
        QVERIFY(tip.slidingIn());
        QCOMPARE(tip.position().y(), kScreenHeight - 2115);
    }

    // Without a tab the text is still set, but the timer never starts, so the notice stays below
    // the screen at 11520.
    void textWithoutTabIsNotRaised() {
        TipNotice tip;
        setUp(tip);
        tip.OpenTip(QStringLiteral("no link part"));
        QCOMPARE(tip.text(), QStringLiteral("no link part"));
        QVERIFY(!tip.Timer1.isActive());
        QCOMPARE(tip.position().y(), kScreenHeight);
    }

    // A link starting with V asks for a visitor's chat, and an http address asks for that address.
    // An empty link is not shown. Another scheme is shown, but a click on it requests nothing.
    void clickFollowsTheLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("showsLink");
        QTest::newRow("visitor") << "V1001"
                                 << "V1001"
                                 << "" << true;
        QTest::newRow("web address") << "http://example.com/a"
                                     << ""
                                     << "http://example.com/a" << true;
        QTest::newRow("no link") << ""
                                 << ""
                                 << "" << false;
        QTest::newRow("other scheme") << "ftp://example.com/"
                                      << ""
                                      << "" << true;
    }
    // Both signals are spied on each row, so a click must raise at most the one expected request
    // with the link unchanged.
    void clickFollowsTheLink() {
        QFETCH(QString, link);
        QFETCH(QString, visitor);
        QFETCH(QString, address);
        QFETCH(bool, showsLink);
        TipNotice tip;
        setUp(tip);
        QSignalSpy visitors(&tip, &TipNotice::openVisitorRequested);
        QSignalSpy addresses(&tip, &TipNotice::openAddressRequested);
        tip.OpenTip(QStringLiteral("text\t") + link);
        QCOMPARE(tip.showsLink(), showsLink);
        tip.clickText();
        QCOMPARE(visitors.size(), visitor.isEmpty() ? 0 : 1);
        if (!visitor.isEmpty()) QCOMPARE(visitors.at(0).at(0).toString(), visitor);
        QCOMPARE(addresses.size(), address.isEmpty() ? 0 : 1);
        if (!address.isEmpty()) QCOMPARE(addresses.at(0).at(0).toString(), address);
        QVERIFY(tip.visible()); // the notice does not close on a click
    }
};

// Only the notice's logic and timer are used, so no widgets are needed.
QTEST_GUILESS_MAIN(TestTipNotice)
#include "tst_TipNotice.moc"
