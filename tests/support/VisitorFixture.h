// A client with recording hooks in a scratch application folder, and builders of visitor frames.
#pragma once
#include "startup/Client.h"
#include "support/RecordingVisitorHooks.h"
#include "support/ScriptedMessageBoxes.h"

#include <QTemporaryDir>

namespace kovani::test {

class VisitorFixture {
public:
    VisitorFixture() { client.visitorHooks = hooks.hooks(); }

    // An online frame ("02") with every field; the ones not given are plain samples.
    static QString onlineFrame(const QString& state, const QString& number,
                               const QString& location = QString(), const QString& referrer = QString(),
                               const QString& title = QStringLiteral("Home"),
                               const QString& address = QStringLiteral("http://site.example/"));

    VisitorRow& row(int index) { return *client.visitorTable.row(index); }

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    Client client{dir.path(), boxes};
    RecordingVisitorHooks hooks;
};

} // namespace kovani::test
