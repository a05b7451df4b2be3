/*
 * Turns a snapshot into the nested lines of the run-state tree: single entries for the listener,
 * relay and status request, and counted headings for peers, visitor rows, queued bodies and
 * dialogs. Each part the snapshot left empty produces no line at all.
 */
#include "diagnostics/RunStateTree.h"

#include "diagnostics/SocketStateNames.h"

namespace kovani {

const QString RunStateTree::kNoInformation = QStringLiteral("无相关信息");

namespace {

RunStateLine heading(const QString& text, QList<RunStateLine> children) {
    // An empty section still gets one child line without an icon, so the heading never appears
    // bare.
    if (children.isEmpty()) children.append({RunStateTree::kNoInformation, RunStateLine::NoImage, {}});
    return {text, RunStateLine::Heading, children};
}

// Numbers from `from`, which defaults to 1: {"a","b"} becomes "1:a" and "2:b".
QList<RunStateLine> numbered(const QStringList& texts, int from = 1) {
    QList<RunStateLine> lines;
    for (int i = 0; i < texts.size(); ++i)
        lines.append({QString::number(i + from) + QLatin1Char(':') + texts.at(i), RunStateLine::Entry, {}});
    return lines;
}

} // namespace

QList<RunStateLine> RunStateTree::build(const RunStateSnapshot& s) {
    QList<RunStateLine> tree;
    if (s.listenerState)
        tree.append({QStringLiteral("主侦听控件:") + SocketStateNames::text(*s.listenerState),
                     RunStateLine::Entry,
                     {}});
    if (s.relayState)
        tree.append({QStringLiteral("服务器中转控件:") + SocketStateNames::text(*s.relayState),
                     RunStateLine::Entry,
                     {}});
    if (s.post) {
        QString text = QStringLiteral("POST控件:");
        // Details need both the ready state and the status; a reply with no status code yet shows
        // 未知.
        if (s.post->idle)
            text += QStringLiteral("空闲");
        else if (s.post->readyState && s.post->status)
            text += QStringLiteral("ReadyState:%1,Status:%2").arg(*s.post->readyState).arg(*s.post->status);
        else
            text += QStringLiteral("未知");
        tree.append({text, RunStateLine::Entry, {}});
    }
    if (s.peerStates) {
        QList<RunStateLine> peers;
        for (int i = 0; i < s.peerStates->size(); ++i)
            peers.append(
                {QString::number(i + 1) + QLatin1Char(':') + SocketStateNames::text(s.peerStates->at(i)),
                 RunStateLine::Entry,
                 {}});
        tree.append(heading(QStringLiteral("P2P连接控件(%1)").arg(s.peerStates->size()), peers));
    }
    if (s.visitorIds) {
        QStringList ids = *s.visitorIds;
        for (QString& id : ids)
            if (id.isEmpty()) id = QStringLiteral("无");
        tree.append(heading(QStringLiteral("访客变量数组(%1)").arg(ids.size()), numbered(ids)));
    }
    if (s.queuedReports)
        tree.append(heading(QStringLiteral("等待POST的数据(%1)").arg(s.queuedReports->size()),
                            numbered(*s.queuedReports)));
    if (s.dialogTitles)
        tree.append(heading(QStringLiteral("运行中的对话框(%1)").arg(s.dialogTitles->size()),
                            numbered(*s.dialogTitles)));
    return tree;
}

} // namespace kovani
