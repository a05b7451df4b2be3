// The run-state window's view of the client: its sockets, status queue, visitor rows and chat windows.
#pragma once
#include "diagnostics/RunStateSource.h"

namespace kovani {

class Client;

class ClientRunState : public RunStateSource {
public:
    explicit ClientRunState(Client& client);

    RunStateSnapshot snapshot() const override;
    int listenerState() const override;
    bool listenAgain() override;
    int queuedReportCount() const override;
    void removeQueuedReport(int index) override;

private:
    Client& m_client;
};

} // namespace kovani
