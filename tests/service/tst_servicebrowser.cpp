// A visitor in headless Chromium on the demo page, and an operator on the relay.
#include "support/FakeOperator.h"
#include "support/HeadlessBrowser.h"
#include "support/ServiceProcess.h"

#include <QTest>

using namespace kovani::test;

// One service process and one headless browser serve the whole case. initTestCase skips every test
// when no Chromium executable is found.
class TestServiceBrowser : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    HeadlessBrowser m_browser;

private slots:
    void initTestCase() {
        if (HeadlessBrowser::executable().isEmpty()) QSKIP("Chromium is not installed (scripts/install-deps.sh)");
        QVERIFY2(m_service.start(), qPrintable(m_service.output()));
        QVERIFY2(m_browser.start(), qPrintable(m_browser.lastError()));
    }

    void visitorOnTheDemoPageTalksWithTheOperator() {
        // The operator logs in and takes the relay before the page opens, because the page is
        // addressed by the operator's userId.
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-browser"));
        QVERIFY(op.connectRelay(m_service.relayPort()));
        QVERIFY2(m_browser.open(m_service.baseUrl() + QStringLiteral("demo.htm?id=") + op.userId),
                 qPrintable(m_browser.lastError()));

        // The online frame starts with "02\t" and has 20 tab-separated fields. Field 2 is the
        // visitor id, 11 the screen size, 18 the page title and 19 the page address.
        const QStringList online = op.waitForFrame(QStringLiteral("02\t"), 20000).split(u'\t');
        QCOMPARE(online.size(), 20);
        const QString vid = online[2];
        QCOMPARE(online[18], QStringLiteral("示例网站 - 花园茶叶店"));
        QVERIFY(online[19].startsWith(m_service.baseUrl() + QStringLiteral("demo.htm")));
        QVERIFY(online[11].contains(u'x')); // screen size from the browser
        // The page's own visitor id must equal the one reported in the frame.
        QVERIFY(m_browser.waitFor(QStringLiteral("window.KovaniVisitor.vid === '%1'").arg(vid)));
        QVERIFY(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-icon').complete")));

        // Invitation, accepted in the page.
        op.sendFrame(vid, {QStringLiteral("10")});
        // Frame 10 is the invitation, and it makes the page create the accept button.
        QVERIFY2(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-accept')")), qPrintable(m_browser.lastError()));
        m_browser.evaluate(QStringLiteral("document.getElementById('kovani-accept').click()"));
        // Acceptance reaches the operator as 04, then 01, then the visitor id.
        QCOMPARE(op.waitForFrame(QStringLiteral("04")), QStringLiteral("04\t01\t") + vid);

        // The visitor writes.
        m_browser.evaluate(QStringLiteral("document.getElementById('kovani-input').value = '你好，有货吗？';"
                                          "document.getElementById('kovani-send').click()"));
        // A visitor's message arrives as 03, -1, the text, and the visitor id last.
        QCOMPARE(op.waitForFrame(QStringLiteral("03")), QStringLiteral("03\t-1\t你好，有货吗？\t") + vid);

        // The operator answers; the page shows the text and drops what could run.
        op.sendFrame(vid, {QStringLiteral("03"), QStringLiteral("-1"),
                           QStringLiteral("<font color=\"red\">有的</font><img src=x onerror=\"window.hacked=1\">"
                                          "<script>window.hacked=2</script>")});
        QVERIFY(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-log').textContent.includes('有的')")));
        // The operator's HTML leaves no img or script element in the log, and window.hacked stays
        // undefined, so neither the onerror handler nor the script ran.
        QCOMPARE(m_browser.evaluate(QStringLiteral("document.querySelectorAll('#kovani-log img, #kovani-log script').length")).toInt(), 0);
        QCOMPARE(m_browser.evaluate(QStringLiteral("window.hacked === undefined")).toBool(), true);

        // Frame 07 puts the shaking class on the panel.
        op.sendFrame(vid, {QStringLiteral("07")});
        QVERIFY(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-panel').classList.contains('kovani-shaking')")));
        // Frame 14 carries the stored file name and the shown name. The link text is the shown
        // name, and its href ends in /kovanidata/files/ followed by the stored name.
        op.sendFrame(vid, {QStringLiteral("14"), QStringLiteral("abc.zip"), QStringLiteral("价目表.zip")});
        QVERIFY(m_browser.waitFor(
            QStringLiteral("[...document.querySelectorAll('#kovani-log a')].some(a => a.textContent === '价目表.zip' && a.href.endsWith('/kovanidata/files/abc.zip'))")));

        // Typing is reported while the visitor types.
        m_browser.evaluate(QStringLiteral("var i = document.getElementById('kovani-input'); i.value = '再'; i.dispatchEvent(new Event('input'))"));
        // Each input event sends frame 05 with the input's current text.
        QCOMPARE(op.waitForFrame(QStringLiteral("05")), QStringLiteral("05\t再\t") + vid);

        // Another page of the site: the same visitor, a new online frame with the new page.
        m_browser.evaluate(QStringLiteral("location.href = document.getElementById('next').href"));
        // After moving to the next page, a new online frame keeps the same visitor id in field 2,
        // and field 19 holds the new address with page=2.
        const QStringList next = op.waitForFrame(QStringLiteral("02\t"), 20000).split(u'\t');
        QCOMPARE(next.value(2), vid);
        QVERIFY(next.value(19).contains(QStringLiteral("page=2")));
    }
};

QTEST_GUILESS_MAIN(TestServiceBrowser)
#include "tst_servicebrowser.moc"
