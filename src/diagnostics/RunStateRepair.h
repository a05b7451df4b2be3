// "自动修复": the listener back to listening, an overlong queue of status reports emptied.
#pragma once
#include <QString>

namespace kovani {

class MessageBoxes;
class RunStateSource;

class RunStateRepair {
public:
    static constexpr int kQueueLimit = 10;

    // Repairs what it can, reports the count in a box titled "自动修复" and returns that count.
    static int run(RunStateSource& source, MessageBoxes& boxes);
    static QString resultText(int repaired);
};

} // namespace kovani
