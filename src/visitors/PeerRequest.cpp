/*
 * Sorts the text of one read on a direct connection into a socket-policy request, an HTTP GET with
 * its decoded path, or a plain frame, and builds the fixed byte answers the listener sends back.
 * The HTTP answers share one builder that writes the status line and headers in front of the body.
 */
#include "visitors/PeerRequest.h"

#include "common/Gbk.h"
#include "common/TextHelpers.h"

namespace kovani {

namespace {

// Status line, a Content-Length counted in body bytes, the Content-Type, then "Connection: close"
// and the blank line before the body; an empty body gives "Content-Length: 0".
QByteArray httpAnswer(const char* status, const QByteArray& body, const char* contentType) {
    QByteArray answer(status);
    answer += "\r\nContent-Length: " + QByteArray::number(body.size());
    answer += "\r\nContent-Type: ";
    answer += contentType;
    answer += "\r\nConnection: close\r\n\r\n";
    answer += body;
    return answer;
}

} // namespace

PeerRequest PeerRequest::classify(QStringView text) {
    PeerRequest request;
    // The policy request is matched anywhere in the text, so it wins over a GET that carries it.
    if (text.contains(u"<policy-file-request/>")) {
        request.kind = Kind::Policy;
        return request;
    }
    if (!text.startsWith(u"GET /")) return request;
    request.kind = Kind::Get;
    qsizetype lineEnd = text.indexOf(u"\r\n");
    const QStringView firstLine = lineEnd < 0 ? text : text.left(lineEnd);
    // The second word: after the first blank, up to the next blank.
    const qsizetype start = firstLine.indexOf(u' ') + 1;
    qsizetype end = firstLine.indexOf(u' ', start);
    // For "GET /a%20b.txt?x=1 HTTP/1.1", start is 4 and end is the blank before "HTTP", so target
    // is "/a%20b.txt?x=1", cut to "/a%20b.txt" before it is passed to UrlDecode.
    QStringView target = end < 0 ? firstLine.mid(start) : firstLine.mid(start, end - start);
    const qsizetype query = target.indexOf(u'?');
    if (query >= 0) target = target.left(query);
    request.path = UrlDecode(target.toString());
    return request;
}

QByteArray PeerRequest::policyAnswer(qint32 port) {
    return "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"" + QByteArray::number(port) +
           "\" /></cross-domain-policy>";
}

QByteArray PeerRequest::crossDomainAnswer() {
    return httpAnswer("HTTP/1.1 200 OK",
                      "<?xml version=\"1.0\"?><cross-domain-policy><allow-access-from domain=\"*\" "
                      "/></cross-domain-policy>",
                      "text/xml");
}

QByteArray PeerRequest::notFoundAnswer() {
    return httpAnswer("HTTP/1.1 404 Not Exists", QByteArray(), "application/octet-stream");
}

QByteArray PeerRequest::emptyFileAnswer() {
    return httpAnswer("HTTP/1.1 200 OK", toGbk(u"这是个空文件"), "application/octet-stream");
}

} // namespace kovani
