// An HTTP answer of the web host, written to the request's socket now or, for a held poll, later.
#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace kovani::service {

struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool crossOrigin = false; // visitor pages on other sites call these endpoints

    static HttpAnswer text(const QString& text, int status = 200);
    static HttpAnswer notFound();
    static HttpAnswer tooLarge();

    void writeTo(QTcpSocket* socket) const;
};

} // namespace kovani::service
