/*
 * Each override appends one text to calls, in the order the calls come. callsOf filters them by
 * their start, e.g. prefix "ClosePeer" picks "ClosePeer 2".
 */
#include "support/RecordingVisitorHooks.h"

namespace kovani::test {

QStringList RecordingVisitorHooks::callsOf(const QString& prefix) const {
    QStringList out;
    for (const QString& c : calls) {
        if (c.startsWith(prefix)) out.append(c);
    }
    return out;
}

void RecordingVisitorHooks::PlayWav(const QString& name) {
    calls.append(QStringLiteral("PlayWav ") + name);
}

void RecordingVisitorHooks::OpenTip(const QString& text) {
    calls.append(QStringLiteral("OpenTip ") + text);
}

void RecordingVisitorHooks::StartMsgCount() {
    calls.append(QStringLiteral("StartMsgCount"));
}

void RecordingVisitorHooks::ShowDialog(const QString& key, qint16 row) {
    calls.append(QStringLiteral("ShowDialog %1 %2").arg(key).arg(row));
}

void RecordingVisitorHooks::SendToVisitor(const QString& number, const QString& frame) {
    calls.append(QStringLiteral("SendToVisitor ") + number + QLatin1Char(' ') + frame);
}

void RecordingVisitorHooks::SendOnPeer(qint16 index, const QString& text) {
    calls.append(QStringLiteral("SendOnPeer %1 ").arg(index) + text);
}

void RecordingVisitorHooks::ClosePeer(qint16 index) {
    calls.append(QStringLiteral("ClosePeer %1").arg(index));
    // The call is recorded before onClosePeer runs, so anything that handler causes appears after
    // "ClosePeer n" in calls.
    if (onClosePeer) onClosePeer(index);
}

void RecordingVisitorHooks::LoadIcon() {
    calls.append(QStringLiteral("LoadIcon"));
}

void RecordingVisitorHooks::LoadFace() {
    calls.append(QStringLiteral("LoadFace"));
}

} // namespace kovani::test
