/*
 * Turns the command line into ServiceOptions. The parser's defaults match the struct's defaults.
 * Each check that fails writes a message to error and returns no options. The checks run in order:
 * parse errors, help, ports, mode, then the listen address.
 */
#include "ServiceOptions.h"

#include <QCommandLineParser>

namespace kovani::service {

namespace {

// toUInt fails on signs and non-digits; the range test then keeps the value within quint16.
bool readPort(const QString& text, quint16& port) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535) return false;
    port = quint16(value);
    return true;
}

} // namespace

std::optional<ServiceOptions> ServiceOptions::parse(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kovani local service: relay, web host and visitor pages."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("http-port"), QStringLiteral("Web host port (0: any free port)."), QStringLiteral("N"), QStringLiteral("8860")},
        {QStringLiteral("relay-port"), QStringLiteral("Relay port (0: any free port)."), QStringLiteral("M"), QStringLiteral("1728")},
        {QStringLiteral("mode"), QStringLiteral("Connection mode given to clients: relay or direct."), QStringLiteral("mode"), QStringLiteral("relay")},
        {QStringLiteral("listen"), QStringLiteral("Address to serve on."), QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("public-url"), QStringLiteral("Base address of the web host as others reach it."), QStringLiteral("url")},
        {QStringLiteral("update-dir"), QStringLiteral("Folder with version.txt, kovani.exe and kovani.exe.sig."), QStringLiteral("dir")},
    });
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Help also returns no options, with the help text in error, so the caller handles it like a
    // failed parse.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return std::nullopt;
    }
    ServiceOptions o;
    // Both ports are read even when given as 0, which the descriptions treat as "any free port".
    if (!readPort(parser.value(QStringLiteral("http-port")), o.httpPort) ||
        !readPort(parser.value(QStringLiteral("relay-port")), o.relayPort)) {
        error = QStringLiteral("ports are numbers from 0 to 65535");
        return std::nullopt;
    }
    const QString mode = parser.value(QStringLiteral("mode"));
    // The mode is matched exactly, so "Relay" or "RELAY" is rejected.
    if (mode == u"relay") o.mode = ChatHub::Mode::Relay;
    else if (mode == u"direct") o.mode = ChatHub::Mode::Direct;
    else {
        error = QStringLiteral("--mode is relay or direct");
        return std::nullopt;
    }
    // setAddress takes only a literal IPv4 or IPv6 address, never a host name.
    if (!o.address.setAddress(parser.value(QStringLiteral("listen")))) {
        error = QStringLiteral("--listen needs an IP address");
        return std::nullopt;
    }
    o.publicUrl = parser.value(QStringLiteral("public-url"));
    if (!o.publicUrl.isEmpty() && !o.publicUrl.endsWith(u'/')) o.publicUrl += u'/';
    o.updateDir = parser.value(QStringLiteral("update-dir"));
    return o;
}

} // namespace kovani::service
