// What a read on a direct connection asks for: the socket policy, an HTTP GET, or else a frame.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kovani {

struct PeerRequest {
    enum class Kind { Policy, Get, Frame };

    Kind kind = Kind::Frame;
    // For Get: the second blank-separated word of the first line, cut before "?", URL-decoded.
    QString path;

    static PeerRequest classify(QStringView text);

    // The fixed answers of the listener, as sent (GBK).
    static QByteArray policyAnswer(qint32 port); // without the NUL that SendToPeer adds
    static QByteArray crossDomainAnswer();
    static QByteArray notFoundAnswer();
    static QByteArray emptyFileAnswer();
};

} // namespace kovani
