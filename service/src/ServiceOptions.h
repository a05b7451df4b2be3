// The service's command line.
#pragma once
#include "ChatHub.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovani::service {

struct ServiceOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 httpPort = 8860;
    quint16 relayPort = 1728;
    ChatHub::Mode mode = ChatHub::Mode::Relay;
    QString publicUrl;   // base address of the web host as visitors and the client see it, ends with "/"
    QString updateDir;   // version.txt, kovani.exe and kovani.exe.sig, when an update is offered

    // Returns nothing and fills error when the command line is wrong.
    static std::optional<ServiceOptions> parse(const QStringList& arguments, QString& error);
};

} // namespace kovani::service
