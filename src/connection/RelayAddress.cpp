/*
 * Loads the relay host and port from server.xml, falling back to the built-in defaults, and
 * formats them as the tail of the login request.
 */
#include "connection/RelayAddress.h"

#include <QDomDocument>
#include <QFile>

namespace kovani {

RelayAddress RelayAddress::fromServerXml(const QString& path) {
    RelayAddress address;
    QFile file(path);
    // Each early return hands back the untouched defaults.
    if (!file.open(QIODevice::ReadOnly)) return address;
    QDomDocument doc;
    if (!doc.setContent(&file)) return address;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("root")) return address;
    const QDomElement server = root.firstChildElement(QStringLiteral("server"));
    if (server.isNull()) return address;
    bool ok = false;
    const qint32 port = server.attribute(QStringLiteral("port")).trimmed().toInt(&ok);
    if (!ok) return address; // a port that is not a number makes the file malformed
    // A missing domain attribute yields an empty host, not the default one.
    address.host = server.attribute(QStringLiteral("domain"));
    address.port = port;
    return address;
}

QString RelayAddress::RelayAddressText() const {
    // Host h and port 9000 give "\th\t9000".
    return QLatin1Char('\t') + host + QLatin1Char('\t') + QString::number(port);
}

} // namespace kovani
