#include "startup/SingleInstance.h"
#include "startup/Startup.h"
#include "support/ScriptedMessageBoxes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace kovani;

// The second start runs on another thread, so the first copy's event loop can answer it.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    template <typename Result, typename Work> static Result onOtherThread(Work work) {
        Result result{};
        std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
        thread->start();
        while (!thread->isFinished())
            QTest::qWait(10);
        return result;
    }

    static SingleInstance::Result claimElsewhere(const QString& folder) {
        return onOtherThread<SingleInstance::Result>([folder] {
            SingleInstance other(folder);
            return other.claim();
        });
    }

private Q_SLOTS:
    void secondStartShowsTheFirstWindow() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Result::First);
        first.setMainWindowReady(true);
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QCOMPARE(claimElsewhere(dir.path()), SingleInstance::Result::OtherShown);
        QCOMPARE(shown.count(), 1);
    }

    void secondStartWhileTheFirstIsStartingShowsTheMessage() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Result::First);
        const QStringList shown = onOtherThread<QStringList>([folder = dir.path()] {
            test::ScriptedMessageBoxes boxes;
            SingleInstance other(folder);
            Startup startup(folder, QStringLiteral("kovani"), boxes);
            const bool ended = startup.checkSingleCopy(other) == Startup::Outcome::End;
            return ended ? boxes.texts() : QStringList{QStringLiteral("went on")};
        });
        QCOMPARE(shown, QStringList{Startup::kAlreadyRunningText});
    }

    void otherFoldersAreIndependent() {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        QCOMPARE(first.claim(), SingleInstance::Result::First);
        QCOMPARE(claimElsewhere(b.path()), SingleInstance::Result::First);
    }

    void aClosedCopyFreesTheFolder() {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QCOMPARE(first.claim(), SingleInstance::Result::First);
        }
        QCOMPARE(claimElsewhere(dir.path()), SingleInstance::Result::First);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_SingleInstance.moc"
