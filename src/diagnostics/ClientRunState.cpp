#include "diagnostics/ClientRunState.h"

#include "startup/Client.h"

namespace kovani {

ClientRunState::ClientRunState(Client& client) : m_client(client) {}

RunStateSnapshot ClientRunState::snapshot() const {
    RunStateSnapshot s;
    QStringList ids;
    const VisitorTable& table = m_client.visitorTable;
    for (int i = 1; i <= table.lastIndex(); ++i)
        ids << table.row(i)->number();
    s.visitorIds = ids;
    return s;
}

int ClientRunState::listenerState() const {
    return 2;
}

bool ClientRunState::listenAgain() {
    return false;
}

int ClientRunState::queuedReportCount() const {
    return 0;
}

void ClientRunState::removeQueuedReport(int) {}

} // namespace kovani
