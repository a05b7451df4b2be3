// Screenshots of the main window for checking the look: run by scripts/screenshots.sh under Xvfb; skipped
// unless KOVANI_SCREENSHOT_DIR names the folder for the pictures.
#include "diagnostics/ui/frmDebug.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmTip.h"
#include "startup/Client.h"
#include "support/ScriptedMessageBoxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

// Puts the real main window into a few states and saves a picture of the whole screen after each.
// The order of the steps is the order of the pictures.
class TestScreenshots : public QObject {
    Q_OBJECT

    QString m_folder = qEnvironmentVariable("KOVANI_SCREENSHOT_DIR");

    // Ten rounds of event processing with 30 ms waits let pending moves and paints reach the
    // display server before the grab. grabWindow(0) takes the entire primary screen, so the
    // separate run-state window appears too. A failed save fails the test.
    void shoot(const QString& name) {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(30);
        }
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(screen.save(m_folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    // A skip in initTestCase skips every test of the class, so a normal test run produces no
    // files.
    void initTestCase() {
        if (m_folder.isEmpty()) QSKIP("KOVANI_SCREENSHOT_DIR is not set");
    }

    // Sound, a fixed port and automatic notices are turned off, and Timer1 is stopped, so that
    // only the scripted steps below change what is on screen.
    void mainWindowMenuNoticeAndRunState() {
        QTemporaryDir dir;
        test::ScriptedMessageBoxes boxes;
        Client client(dir.path(), boxes);
        client.settings.PlaySound = 0;
        client.settings.Port = 0;
        client.settings.AutoTip = 0;
        frmMain window(client);
        QVERIFY(window.create());
        window.Timer1.stop();
        window.move(120, 40);
        window.La[0]->setText(QStringLiteral("张小燕"));
        window.La[1]->setText(QStringLiteral("服务器中转 在线"));

        // Twelve visitors get numbers 20481 + 7·i and addresses 61.135.(10+i).(200-i), enough to
        // fill the list in the picture.
        const QStringList places = {"北京",     "上海",     "广东深圳", "浙江杭州", "四川成都", "湖北武汉",
                                    "江苏南京", "福建厦门", "山东青岛", "陕西西安", "美国",     "日本东京"};
        for (int i = 0; i < places.size(); ++i) {
            const qint16 row = client.visitorTable.append(QString::number(20481 + i * 7));
            VisitorRow* r = client.visitorTable.row(row);
            r->location = places.at(i);
            r->ip = QStringLiteral("61.135.%1.%2").arg(10 + i).arg(200 - i);
            r->displayName = r->location + QStringLiteral("访客");
            client.visitorRoster.AddVisitorNode(row);
        }
        shoot(QStringLiteral("main"));

        // The menu is hidden after its picture so it does not cover the notice in the next one.
        window.Toolbar1ButtonClick(QStringLiteral("Menu"));
        shoot(QStringLiteral("menu"));
        window.MainMenu->hide();

        window.OpenTip(QStringLiteral("来自广东深圳(61.135.12.198)的访客上线了，点击这里开始交谈\tV20495"));
        frmTip& tip = window.tip();
        tip.notice().Timer1.stop();
        while (tip.notice().holdCounter() == 0)
            tip.notice().Timer1Tick();
        shoot(QStringLiteral("notice"));

        // The run-state window is placed 20 pixels right of the main window's frame so both are
        // visible side by side.
        window.menuEntry(QStringLiteral("MyDebug"))->trigger();
        window.debugWindow().move(window.frameGeometry().topRight() + QPoint(20, 0));
        shoot(QStringLiteral("runstate"));
    }
};

// A full application is needed because real widgets are shown and grabbed.
QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"
