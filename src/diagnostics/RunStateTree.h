// The lines of the run-state window's tree, built from a snapshot.
#pragma once
#include "diagnostics/RunStateSnapshot.h"

#include <QList>
#include <QString>

namespace kovani {

struct RunStateLine {
    enum Image { NoImage = 0, Entry = 1, Heading = 2 };
    QString text;
    Image image = Entry;
    QList<RunStateLine> children;
};

class RunStateTree {
public:
    static const QString kNoInformation; // "无相关信息"
    static QList<RunStateLine> build(const RunStateSnapshot& snapshot);
};

} // namespace kovani
