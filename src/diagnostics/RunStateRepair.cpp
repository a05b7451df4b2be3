/*
 * Runs the two repairs and reports how many steps succeeded.
 */
#include "diagnostics/RunStateRepair.h"

#include "common/MessageBoxes.h"
#include "diagnostics/RunStateSource.h"

namespace kovani {

int RunStateRepair::run(RunStateSource& source, MessageBoxes& boxes) {
    int repaired = 0;
    if (source.listenerState() != 2 && source.listenAgain()) ++repaired;
    const int queued = source.queuedReportCount();
    // Only a queue longer than kQueueLimit is emptied, and then completely: 11 waiting bodies give
    // 11 repairs, while 10 are kept. Removing from the back keeps the lower indices valid.
    if (queued > kQueueLimit) {
        for (int i = queued - 1; i >= 0; --i) {
            source.removeQueuedReport(i);
            ++repaired;
        }
    }
    boxes.message(resultText(repaired), QStringLiteral("自动修复"), MessageBoxes::Icon::Information);
    return repaired;
}

QString RunStateRepair::resultText(int repaired) {
    if (repaired == 0) return QStringLiteral("没有发现可修复的项目");
    return QStringLiteral("修复成功,并完成%1项").arg(repaired);
}

} // namespace kovani
