/*
 * Builds an HTTP/1.1 response with a fixed set of headers, Content-Length from the body, and
 * optional CORS and extra headers, and writes it in one write.
 */
#include "HttpAnswer.h"

#include <QString>
#include <QTcpSocket>

namespace kovani::service {

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 503: return "Service Unavailable";
    // A status code not listed here keeps its number but gets the reason "Error".
    default: return "Error";
    }
}

} // namespace

HttpAnswer HttpAnswer::text(const QString& text, int status) {
    HttpAnswer a;
    a.status = status;
    a.body = text.toUtf8();
    return a;
}

HttpAnswer HttpAnswer::notFound() { return text(QStringLiteral("not found"), 404); }

HttpAnswer HttpAnswer::tooLarge() { return text(QStringLiteral("request too large"), 413); }

void HttpAnswer::writeTo(QTcpSocket* socket) const {
    // Nothing is written once the socket is gone or no longer connected, for example a held poll
    // whose browser has left.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    if (crossOrigin) out += "Access-Control-Allow-Origin: *\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    socket->write(out);
}

} // namespace kovani::service
