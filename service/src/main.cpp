// kovani-service: the relay, the web host and the visitor pages that the client runs against.
#include "ChatHub.h"
#include "RelayServer.h"
#include "ServiceOptions.h"
#include "WebHost.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kovani::service;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovani-service"));

    QString error;
    const std::optional<ServiceOptions> options = ServiceOptions::parse(app.arguments(), error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    ChatHub hub(options->mode);
    WebHost web(hub, options->updateDir);
    if (!web.listen(options->address, options->httpPort, options->publicUrl)) {
        std::fprintf(stderr, "kovani-service: cannot serve HTTP on port %u: %s\n", options->httpPort,
                     qPrintable(web.errorString()));
        return 1;
    }
    RelayServer relay(hub);
    if (!relay.listen(options->address, options->relayPort)) {
        std::fprintf(stderr, "kovani-service: cannot serve the relay on port %u: %s\n", options->relayPort,
                     qPrintable(relay.errorString()));
        return 1;
    }
    // Tests start the service on port 0 and read the ports from these lines.
    std::printf("http-port %u\nrelay-port %u\nbase-url %s\nmode %s\n", web.port(), relay.port(),
                qPrintable(web.baseUrl()), options->mode == ChatHub::Mode::Direct ? "direct" : "relay");
    std::fflush(stdout);
    return app.exec();
}
