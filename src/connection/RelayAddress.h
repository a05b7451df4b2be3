// Host and port of the service's relay server: the build's defaults, or server.xml's root/server element.
#pragma once
#include <QString>

namespace kovani {

struct RelayAddress {
    QString host = QStringLiteral(KOVANI_RELAY_HOST);
    qint32 port = KOVANI_RELAY_PORT;

    // The defaults replaced by the attributes domain and port of root/server when the file loads and has
    // that element; otherwise the defaults.
    static RelayAddress fromServerXml(const QString& path);

    // TAB + host + TAB + port: the tail of the login request.
    QString RelayAddressText() const;
};

} // namespace kovani
