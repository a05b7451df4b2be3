/*
 * The callback keeps its own copy of the shared result, and qWaitFor processes events until the
 * view answers or time runs out.
 */
#include "support/TranscriptScript.h"

#include "chat/ui/TranscriptView.h"

#include <QTest>

#include <memory>

namespace kovani::test {

std::optional<QVariant> evaluateTranscript(TranscriptView& view, const QString& script, int timeoutMs) {
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view.runClientScript(script, [answer](const QVariant& v) { *answer = v; });
    // Events must run for the view to execute the script and call back.
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs)) return std::nullopt;
    return *answer;
}

} // namespace kovani::test
