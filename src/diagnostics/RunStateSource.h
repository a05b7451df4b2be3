// The client's parts as the run-state window sees them: a snapshot to show, and the two repairs.
#pragma once
#include "diagnostics/RunStateSnapshot.h"

namespace kovani {

class RunStateSource {
public:
    virtual ~RunStateSource() = default;
    virtual RunStateSnapshot snapshot() const = 0;

    // Socket state number of the listening socket (2 is listening).
    virtual int listenerState() const = 0;
    // Tells the listening socket to listen again on its configured port; false when that fails.
    virtual bool listenAgain() = 0;
    virtual int queuedReportCount() const = 0;
    virtual void removeQueuedReport(int index) = 0;
};

} // namespace kovani
