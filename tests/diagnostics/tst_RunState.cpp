// The run-state window's tree texts and its repair with its counting and messages.
#include "diagnostics/RunStateRepair.h"
#include "diagnostics/RunStateSource.h"
#include "diagnostics/RunStateTree.h"
#include "diagnostics/SocketStateNames.h"
#include "support/ScriptedMessageBoxes.h"

#include <QTest>

using namespace kovani;

namespace {

// Stands in for the live client during repair. listener starts at 2, the number the socket-state
// rows show as listening; listenCalls counts every restart attempt; queue holds the queued reports
// that repair may remove.
class FakeRunState : public RunStateSource {
public:
    int listener = 2;
    bool listenSucceeds = true;
    int listenCalls = 0;
    QStringList queue;

    // Only the listener state and the queued reports are filled in; every other snapshot field
    // keeps its default.
    RunStateSnapshot snapshot() const override {
        RunStateSnapshot s;
        s.listenerState = listener;
        s.queuedReports = queue;
        return s;
    }
    int listenerState() const override { return listener; }
    bool listenAgain() override {
        ++listenCalls;
        // Only a successful restart puts the listener back to 2. A failed one leaves it unchanged,
        // such as 9 in the port-taken row.
        if (listenSucceeds) listener = 2;
        return listenSucceeds;
    }
    int queuedReportCount() const override { return int(queue.size()); }
    void removeQueuedReport(int index) override { queue.removeAt(index); }
};

// Flattens two levels of the tree and indents children by two spaces, so a heading with no entries
// reads "P2P连接控件(0)" followed by "  无相关信息". Any deeper levels are not collected.
QStringList texts(const QList<RunStateLine>& lines) {
    QStringList out;
    for (const RunStateLine& line : lines) {
        out << line.text;
        for (const RunStateLine& child : line.children)
            out << QStringLiteral("  ") + child.text;
    }
    return out;
}

// Builds n distinct reports that share a prefix and end in their index after a tab. For example, n
// = 2 gives "…\t0" and "…\t1".
QStringList reports(int n) {
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("utype=user&token=20\t%1").arg(i);
    return q;
}

} // namespace

class TestRunState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every field is set, including empty lists, so each of the four list headings gets a single
    // placeholder child "无相关信息".
    void emptyClientShowsFourEmptyHeadings() {
        RunStateSnapshot s;
        s.listenerState = 2;
        s.relayState = 0;
        s.post = RunStateSnapshot::PostRequest{};
        s.peerStates = QList<int>{};
        s.visitorIds = QStringList{};
        s.queuedReports = QStringList{};
        s.dialogTitles = QStringList{};
        const QList<RunStateLine> tree = RunStateTree::build(s);
        QCOMPARE(texts(tree),
                 QStringList({"主侦听控件:[2]侦听", "服务器中转控件:[0]关闭", "POST控件:空闲",
                              "P2P连接控件(0)", "  无相关信息", "访客变量数组(0)", "  无相关信息",
                              "等待POST的数据(0)", "  无相关信息", "运行中的对话框(0)", "  无相关信息"}));
        // Index 3 is the first heading, because the listener, relay and POST lines come first as
        // single entries.
        QCOMPARE(tree.at(3).image, RunStateLine::Heading);
        QCOMPARE(tree.at(3).children.at(0).image, RunStateLine::NoImage);
        QCOMPARE(tree.at(0).image, RunStateLine::Entry);
    }

    // listenerState is left at its default, and the expected tree then has no listener line. An
    // empty visitor id is shown as 无, and the children of each list are numbered from 1.
    void filledClientListsEveryEntry() {
        RunStateSnapshot s;
        s.relayState = 7;
        s.post = RunStateSnapshot::PostRequest{false, 4, 200};
        s.peerStates = QList<int>{7, 8};
        s.visitorIds = QStringList{"1001", "", "1003"};
        s.queuedReports = QStringList{"a", "b"};
        s.dialogTitles = QStringList{"与北京访客对话中"};
        QCOMPARE(texts(RunStateTree::build(s)),
                 QStringList({"服务器中转控件:[7]已连接", "POST控件:ReadyState:4,Status:200",
                              "P2P连接控件(2)", "  1:[7]已连接", "  2:[8]同级人员正在关闭连接",
                              "访客变量数组(3)", "  1:1001", "  2:无", "  3:1003", "等待POST的数据(2)",
                              "  1:a", "  2:b", "运行中的对话框(1)", "  1:与北京访客对话中"}));
    }

    // A request with no status is shown as 未知 instead of its ReadyState and Status. With every
    // other field at its default, this is the tree's only line.
    void postRequestWithoutAnswerIsUnknown() {
        RunStateSnapshot s;
        s.post = RunStateSnapshot::PostRequest{false, 1, std::nullopt};
        QCOMPARE(texts(RunStateTree::build(s)), QStringList{"POST控件:未知"});
    }

    // The failed flag turns an unconnected socket from [0]关闭 into [9]错误. Every other Qt state maps
    // to one fixed number and name.
    void socketStateNames_data() {
        QTest::addColumn<int>("qtState");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("text");
        QTest::newRow("closed") << int(QAbstractSocket::UnconnectedState) << false << "[0]关闭";
        QTest::newRow("error") << int(QAbstractSocket::UnconnectedState) << true << "[9]错误";
        QTest::newRow("listening") << int(QAbstractSocket::ListeningState) << false << "[2]侦听";
        QTest::newRow("resolving") << int(QAbstractSocket::HostLookupState) << false << "[4]识别主机";
        QTest::newRow("connecting") << int(QAbstractSocket::ConnectingState) << false << "[6]正在连接";
        QTest::newRow("connected") << int(QAbstractSocket::ConnectedState) << false << "[7]已连接";
        QTest::newRow("closing") << int(QAbstractSocket::ClosingState) << false << "[8]同级人员正在关闭连接";
    }
    void socketStateNames() {
        QFETCH(int, qtState);
        QFETCH(bool, failed);
        QFETCH(QString, text);
        QCOMPARE(
            SocketStateNames::text(SocketStateNames::number(QAbstractSocket::SocketState(qtState), failed)),
            text);
    }

    // A listener at 2 needs no restart, and 10 queued reports are left alone while 11 or 12 are
    // all removed. The count adds 1 for a restarted listener plus each removed report: 0, 12
    // reports gives 13. A restart that fails counts nothing and leaves the 3 reports in place.
    void repairCountsWhatItFixed_data() {
        QTest::addColumn<int>("listener");
        QTest::addColumn<bool>("listenSucceeds");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("queuedAfter");
        QTest::newRow("nothing to repair at 10 reports") << 2 << true << 10 << "没有发现可修复的项目" << 10;
        QTest::newRow("11 reports removed") << 2 << true << 11 << "修复成功,并完成11项" << 0;
        QTest::newRow("listener and 12 reports") << 0 << true << 12 << "修复成功,并完成13项" << 0;
        QTest::newRow("port taken counts nothing") << 9 << false << 3 << "没有发现可修复的项目" << 3;
        QTest::newRow("listener only") << 0 << true << 0 << "修复成功,并完成1项" << 0;
    }
    void repairCountsWhatItFixed() {
        QFETCH(int, listener);
        QFETCH(bool, listenSucceeds);
        QFETCH(int, queued);
        QFETCH(QString, message);
        QFETCH(int, queuedAfter);
        FakeRunState state;
        state.listener = listener;
        state.listenSucceeds = listenSucceeds;
        state.queue = reports(queued);
        test::ScriptedMessageBoxes boxes;
        RunStateRepair::run(state, boxes);
        // A restart is attempted exactly when the listener is not at 2, whether or not that
        // attempt succeeds.
        QCOMPARE(state.listenCalls, listener == 2 ? 0 : 1);
        QCOMPARE(state.queue.size(), queuedAfter);
        // Each run ends in exactly one information box titled 自动修复, whether or not anything was
        // fixed.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).text, message);
        QCOMPARE(boxes.shown.at(0).title, QStringLiteral("自动修复"));
        QCOMPARE(boxes.shown.at(0).icon, MessageBoxes::Icon::Information);
    }
};

QTEST_MAIN(TestRunState)
#include "tst_RunState.moc"
