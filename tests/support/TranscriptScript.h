// Runs a script in a transcript view's own script world and waits for its answer.
#pragma once
#include <QString>
#include <QVariant>

#include <optional>

namespace kovani {
class TranscriptView;
}

namespace kovani::test {

// No value when the view did not answer in time. A late answer lands in storage of its own, never on
// the caller's finished stack.
std::optional<QVariant> evaluateTranscript(TranscriptView& view, const QString& script,
                                           int timeoutMs = 10000);

} // namespace kovani::test
