// What the run-state window inspects; a part that cannot be read is left empty and its line left out.
#pragma once
#include <QList>
#include <QStringList>
#include <optional>

namespace kovani {

struct RunStateSnapshot {
    struct PostRequest {
        bool idle = true;              // no request object
        std::optional<int> readyState; // empty while it cannot be read
        std::optional<int> status;
    };

    std::optional<int> listenerState; // socket state numbers 0 to 9
    std::optional<int> relayState;
    std::optional<PostRequest> post;
    std::optional<QList<int>> peerStates;     // the listener's sockets 1 and up
    std::optional<QStringList> visitorIds;    // visitor table rows 1 to the upper bound
    std::optional<QStringList> queuedReports; // in queue order
    std::optional<QStringList> dialogTitles;  // open chat windows, in the order they were opened
};

} // namespace kovani
