/*
 * Adapts the running client to the run-state window. snapshot() copies the listener, relay and
 * peer socket states, the pending status request, the visitor numbers, the queued request bodies
 * and the chat window titles. The repair methods act directly on the listener and on the status
 * channel's queue.
 */
#include "diagnostics/ClientRunState.h"

#include "diagnostics/SocketStateNames.h"
#include "startup/Client.h"
#include "visitors/ChatWindows.h"

#include <QNetworkReply>
#include <QTcpSocket>

namespace kovani {

namespace {

// An unconnected socket whose last error is set reports 9 rather than 0, so a failed connection
// stands apart from one that was never opened.
int stateOf(const QAbstractSocket& socket) {
    return SocketStateNames::number(socket.state(), socket.error() != QAbstractSocket::UnknownSocketError);
}

} // namespace

ClientRunState::ClientRunState(Client& client) : m_client(client) {}

RunStateSnapshot ClientRunState::snapshot() const {
    RunStateSnapshot s;
    s.listenerState = listenerState();
    s.relayState = stateOf(m_client.relay.Win_Main);

    RunStateSnapshot::PostRequest post;
    if (const QNetworkReply* reply = m_client.statusChannel.PostRequest.data()) {
        post.idle = false;
        // The request object's ready state: 4 once the answer is complete, else still sent and waiting.
        post.readyState = reply->isFinished() ? 4 : 1;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without a status code the field stays empty, and the tree then shows the request as 未知.
        if (status.isValid()) post.status = status.toInt();
    }
    s.post = post;

    QList<int> peers;
    // Socket 0 is skipped, and a missing socket counts as state 0.
    for (int i = 1; i < m_client.listener.socketCount(); ++i) {
        const QTcpSocket* socket = m_client.listener.socket(i);
        peers << (socket ? stateOf(*socket) : 0);
    }
    s.peerStates = peers;

    QStringList ids;
    const VisitorTable& table = m_client.visitorTable;
    for (int i = 1; i <= table.lastIndex(); ++i)
        ids << table.row(i)->number();
    s.visitorIds = ids;

    s.queuedReports =
        QStringList(m_client.statusChannel.PostQueue.begin(), m_client.statusChannel.PostQueue.end());
    s.dialogTitles =
        m_client.visitorHooks.chatWindows ? m_client.visitorHooks.chatWindows->titles() : QStringList();
    return s;
}

int ClientRunState::listenerState() const {
    // Only 0 or 2 come back, so the repair retries listening whenever the listener is not
    // listening.
    return m_client.listener.listening() ? 2 : 0;
}

bool ClientRunState::listenAgain() {
    return m_client.listener.listen(m_client.settings.Port);
}

int ClientRunState::queuedReportCount() const {
    return int(m_client.statusChannel.PostQueue.size());
}

void ClientRunState::removeQueuedReport(int index) {
    if (index >= 0 && index < m_client.statusChannel.PostQueue.size())
        m_client.statusChannel.PostQueue.removeAt(index);
}

} // namespace kovani
