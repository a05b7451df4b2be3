/*
 * Routes every HTTP request the service receives. CORS preflights get a bare 204, "/im.php" goes
 * to the VisitorGateway, and everything else goes to answer(). answer() maps fixed API and
 * download paths to the StatusChannel, the UpdateChannel, the upload store and account pictures,
 * and otherwise falls back to files in the Qt resource tree under ":/web". listen() must succeed
 * before any request arrives, because it creates the TCP server, fixes the base URL and creates
 * the gateway that handleRequest dereferences. The base URL is shared by the gateway and by the
 * address an upload answers with.
 */
#include "WebHost.h"

#include "BoundedTcpServer.h"
#include "ChatHub.h"
#include "VisitorGateway.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QUrlQuery>

namespace kovani::service {

namespace {

// Suffixes are checked case-insensitively in list order and the first match wins, so "A.PNG" gives
// "image/png"; an unknown suffix falls back to "application/octet-stream".
QByteArray contentTypeOf(const QString& path) {
    static const QList<QPair<QString, QByteArray>> types{
        {QStringLiteral(".htm"), "text/html; charset=utf-8"},  {QStringLiteral(".html"), "text/html; charset=utf-8"},
        {QStringLiteral(".php"), "text/html; charset=utf-8"},  {QStringLiteral(".js"), "application/javascript; charset=utf-8"},
        {QStringLiteral(".css"), "text/css; charset=utf-8"},   {QStringLiteral(".xml"), "text/xml"},
        {QStringLiteral(".gif"), "image/gif"},                 {QStringLiteral(".jpg"), "image/jpeg"},
        {QStringLiteral(".png"), "image/png"},                 {QStringLiteral(".txt"), "text/plain; charset=utf-8"}};
    for (const auto& [suffix, type] : types)
        if (path.endsWith(suffix, Qt::CaseInsensitive)) return type;
    return "application/octet-stream";
}

// An empty body is treated as absent. An empty update file, account icon or resource is therefore
// answered 404 rather than with an empty 200.
HttpAnswer bytes(const QByteArray& body, const QByteArray& type) {
    if (body.isEmpty()) return HttpAnswer::notFound();
    HttpAnswer a;
    a.contentType = type;
    a.body = body;
    return a;
}

} // namespace

WebHost::WebHost(ChatHub& hub, const QString& updateDir, QObject* parent)
    : QAbstractHttpServer(parent), m_hub(hub), m_update(updateDir), m_status(hub, m_update) {}

// A new BoundedTcpServer is created on each call. On failure m_tcp stays set so that errorString()
// can report why, and no gateway is created.
bool WebHost::listen(const QHostAddress& address, quint16 port, const QString& publicUrl) {
    m_tcp = new BoundedTcpServer(this);
    if (!m_tcp->listen(address, port)) return false;
    bind(m_tcp);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']'
                                                                              : address.toString();
    // serverPort() is used instead of the port argument so that port 0 yields the port the system
    // actually assigned.
    m_base = publicUrl.isEmpty() ? QStringLiteral("http://%1:%2/").arg(host).arg(m_tcp->serverPort()) : publicUrl;
    m_visitors = new VisitorGateway(m_hub, m_uploads, m_base, this);
    return true;
}

quint16 WebHost::port() const { return m_tcp ? m_tcp->serverPort() : 0; }

QString WebHost::errorString() const { return m_tcp ? m_tcp->errorString() : QString(); }

// Every branch returns true, so no request reaches missingHandler from here. A preflight is
// answered the same way whatever its path.
bool WebHost::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    if (request.method() == QHttpServerRequest::Method::Options) {
        HttpAnswer a;
        a.status = 204;
        a.crossOrigin = true;
        a.headers = {{"Access-Control-Allow-Methods", "GET, POST"}, {"Access-Control-Allow-Headers", "Content-Type"}};
        a.writeTo(socket);
        return true;
    }
    if (path == u"/im.php") {
        m_visitors->handle(request, socket);
        return true;
    }
    answer(request, path).writeTo(socket);
    return true;
}

void WebHost::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) { HttpAnswer::notFound().writeTo(socket); }

// Exact API and download paths are tested before the two prefixes, and those before the static
// fallback. getdata passes the body, the "Kovani_UserID" header and the peer address to the
// StatusChannel.
HttpAnswer WebHost::answer(const QHttpServerRequest& request, const QString& path) {
    const bool isPost = request.method() == QHttpServerRequest::Method::Post;
    if (path == u"/api/getdata.php") {
        if (!isPost) return HttpAnswer::text(QStringLiteral("POST only"), 405);
        return m_status.handle(request.body(), QString::fromUtf8(request.value("Kovani_UserID")),
                               request.remoteAddress());
    }
    if (path == u"/api/getfile.php") {
        if (!isPost) return HttpAnswer::text(QStringLiteral("POST only"), 405);
        return uploadFromClient(request);
    }
    if (path == u"/api/patch.php") return bytes(m_update.versionText(), "text/plain");
    if (path == u"/kovanidata/patch/kovani.exe") return bytes(m_update.programFile(), "application/octet-stream");
    if (path == u"/kovanidata/patch/kovani.exe.sig") return bytes(m_update.signatureFile(), "text/plain");
    // mid(18) drops "/kovanidata/files/", which is 18 characters long; mid(21) below drops the 21
    // characters of "/kovanidata/userdata/".
    if (path.startsWith(u"/kovanidata/files/")) return storedFile(path.mid(18));
    if (path.startsWith(u"/kovanidata/userdata/")) return userFile(path.mid(21));

    // cleanPath collapses "." and ".." segments, so any ".." left over, or a result that is not
    // absolute, is refused. Names like "a..b" are refused too, and "/" is served as "/index.htm".
    const QString clean = QDir::cleanPath(path);
    if (clean.contains(u"..") || !clean.startsWith(u'/')) return HttpAnswer::notFound();
    const QString file = clean == u"/" ? QStringLiteral("/index.htm") : clean;
    QFile resource(QStringLiteral(":/web") + file);
    if (!resource.open(QIODevice::ReadOnly)) return HttpAnswer::notFound();
    return bytes(resource.readAll(), contentTypeOf(file));
}

// "api/getfile.php?token=pic|file&filetype=xxx", body "&filedata=" + Base64; answer "OK" + address.
HttpAnswer WebHost::uploadFromClient(const QHttpServerRequest& request) {
    // Everything after the first "filedata=" (9 characters) is read as Base64, so "&filedata=aGk="
    // gives "hi". The size limit applies to the decoded bytes. Failures are answered as text with
    // the default status, and success is "OK" plus the address that storedFile serves.
    const QByteArray body = request.body();
    const qsizetype at = body.indexOf("filedata=");
    if (at < 0) return HttpAnswer::text(QStringLiteral("上传失败：没有文件数据"));
    const QByteArray data = QByteArray::fromBase64(body.mid(at + 9));
    if (data.size() > UploadStore::kMaxFile) return HttpAnswer::text(QStringLiteral("上传失败：文件太大"));
    const QString type = request.query().queryItemValue(QStringLiteral("filetype"));
    const QString stored = m_uploads.store(data, type);
    if (stored.isEmpty()) return HttpAnswer::text(QStringLiteral("上传失败：空文件"));
    return HttpAnswer::text(QStringLiteral("OK") + m_base + QStringLiteral("kovanidata/files/") + stored);
}

HttpAnswer WebHost::storedFile(const QString& name) const {
    // Names the store does not hold are answered 404 before any file is read.
    if (!m_uploads.contains(name)) return HttpAnswer::notFound();
    HttpAnswer a = bytes(m_uploads.file(name), contentTypeOf(name));
    // Only pictures show inline; anything else is a download, never a page of this host.
    if (!a.contentType.startsWith("image/")) {
        a.contentType = "application/octet-stream";
        a.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment")));
    }
    // Cross-origin is set on stored files so that visitor pages on other origins can fetch them.
    a.crossOrigin = true;
    return a;
}

// "<id>/icon/online.gif", "<id>/icon/offline.gif", "<id>/face.gif"
HttpAnswer WebHost::userFile(const QString& path) const {
    // Section 0 is the account id, and section(1) is everything after the first slash. For
    // "7/icon/online.gif" this gives account "7" and "icon/online.gif"; unknown accounts and other
    // names get 404.
    const Account* account = m_hub.account(path.section(u'/', 0, 0));
    if (!account) return HttpAnswer::notFound();
    const QString rest = path.section(u'/', 1);
    if (rest == u"icon/online.gif") return bytes(account->onlineIcon, "image/gif");
    if (rest == u"icon/offline.gif") return bytes(account->offlineIcon, "image/gif");
    if (rest == u"face.gif") return bytes(account->face, "image/gif");
    return HttpAnswer::notFound();
}

} // namespace kovani::service
