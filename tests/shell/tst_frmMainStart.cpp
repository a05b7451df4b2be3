#include "shell/ui/frmMain.h"
#include "startup/Client.h"
#include "support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class frmMainStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creationShowsCaptionAndStatus() {
        QTemporaryDir dir;
        test::ScriptedMessageBoxes boxes;
        Client client(dir.path(), boxes);
        frmMain window(client);
        QVERIFY(window.create());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tesalo - Online"));
        QCOMPARE(window.La[1]->text(), QStringLiteral("正在获取账号信息..."));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(frmMainStartTest)
#include "tst_frmMainStart.moc"
