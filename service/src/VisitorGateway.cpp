/*
 * Serves browser requests chosen by the "mod" query item: the embed script, status pictures, the
 * code preview, and the JSON calls online, send, leave, upload and poll. Visitors prove their
 * session with "vid" plus the token that online returned. The token is checked against the
 * ChatHub's visitor on each call. A poll is not answered at once. Its socket waits in m_polls
 * until the hub signals frames or a departure, or Timer_Polls finds it expired or disconnected.
 */
#include "VisitorGateway.h"

#include "ChatHub.h"
#include "UploadStore.h"
#include "WireText.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace kovani::service {

namespace {

// Reads from the Qt resource tree under ":/web/". A missing resource gives an empty body.
QByteArray resource(const QString& path) {
    QFile file(QStringLiteral(":/web/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every JSON answer is marked cross-origin.
HttpAnswer json(const QJsonObject& object, int status = 200) {
    HttpAnswer a;
    a.status = status;
    a.contentType = "application/json";
    a.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    a.crossOrigin = true;
    return a;
}

// A 404 with {"gone":true} answers an unknown visitor, a wrong token, and a visitor who has left.
HttpAnswer gone() { return json({{QStringLiteral("gone"), true}}, 404); }

// A missing or non-string member reads as empty, then is cleaned and cut to max characters.
QString field(const QJsonObject& o, const char* name, int max = 1000) {
    return cleanField(o.value(QLatin1String(name)).toString()).left(max);
}

// CRLF is replaced before LF, so "a\r\nb" gives one <br /> and no stray carriage return.
QString htmlEscaped(const QString& text) {
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    html.replace(u'\n', QStringLiteral("<br />"));
    return cleanField(html);
}

// A small table of local addresses; everything else is an unknown place.
QString locationOf(const QHostAddress& peer) {
    bool isV4 = false;
    const QHostAddress address(peer.toIPv4Address(&isV4));
    const QHostAddress a = isV4 ? address : peer;
    if (a.isLoopback()) return QStringLiteral("本机");
    // The private IPv4 ranges and IPv6 unique-local addresses get the LAN label.
    static const QList<QPair<QHostAddress, int>> lan{QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
                                                     QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
                                                     QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
                                                     QHostAddress::parseSubnet(QStringLiteral("fc00::/7"))};
    for (const auto& subnet : lan)
        if (a.isInSubnet(subnet)) return QStringLiteral("局域网");
    return QStringLiteral("未知地区");
}

QString ipText(const QHostAddress& peer) {
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

// Order matters: agents with "Edg/" or "OPR/" also carry "Chrome/" and "Safari/", so the specific
// markers come first. The version is the text up to the first dot: "Chrome/120.0.1" gives "Chrome
// 120".
QString browserOf(const QString& agent) {
    static const QList<QPair<QString, QString>> known{{QStringLiteral("Edg/"), QStringLiteral("Edge")},
                                                      {QStringLiteral("OPR/"), QStringLiteral("Opera")},
                                                      {QStringLiteral("Firefox/"), QStringLiteral("Firefox")},
                                                      {QStringLiteral("Chrome/"), QStringLiteral("Chrome")},
                                                      {QStringLiteral("Safari/"), QStringLiteral("Safari")},
                                                      {QStringLiteral("MSIE "), QStringLiteral("Internet Explorer")}};
    for (const auto& [marker, name] : known) {
        const qsizetype at = agent.indexOf(marker);
        if (at < 0) continue;
        const QString version = agent.mid(at + marker.size()).section(u'.', 0, 0);
        return version.isEmpty() ? name : name + u' ' + version.left(6);
    }
    return QStringLiteral("未知浏览器");
}

// The order again matters: Android agents contain "Linux" and iPhone agents contain "Mac OS X", so
// those checks precede the generic ones.
QString systemOf(const QString& agent) {
    if (agent.contains(u"Windows NT 10.0")) return QStringLiteral("Windows 10");
    if (agent.contains(u"Windows NT 6.1")) return QStringLiteral("Windows 7");
    if (agent.contains(u"Windows")) return QStringLiteral("Windows");
    if (agent.contains(u"Android")) return QStringLiteral("Android");
    if (agent.contains(u"iPhone") || agent.contains(u"iPad")) return QStringLiteral("iOS");
    if (agent.contains(u"Mac OS X")) return QStringLiteral("macOS");
    if (agent.contains(u"Linux")) return QStringLiteral("Linux");
    return QStringLiteral("未知系统");
}

QJsonObject bodyObject(const QHttpServerRequest& request) {
    // A too-large, invalid or non-object body gives an empty object, so every field then reads as
    // empty.
    if (request.body().size() > VisitorGateway::kMaxJsonBody) return {};
    return QJsonDocument::fromJson(request.body()).object();
}

// Accepts 1 to 12 ASCII digits only.
bool isDigits(const QString& text) {
    if (text.isEmpty() || text.size() > 12) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

VisitorGateway::VisitorGateway(ChatHub& hub, UploadStore& uploads, QString baseUrl, QObject* parent)
    : QObject(parent), m_hub(hub), m_uploads(uploads), m_base(std::move(baseUrl)) {
    connect(&m_hub, &ChatHub::visitorFramesReady, this, &VisitorGateway::answerPoll);
    // When the hub drops a visitor with a held poll, the browser gets the gone answer instead of
    // waiting.
    connect(&m_hub, &ChatHub::visitorLeft, this, [this](const QString& number) {
        if (!m_polls.contains(number)) return;
        gone().writeTo(m_polls.take(number).socket);
    });
    // Held polls are checked once a second for expiry or a dropped socket.
    m_pollTimer.setInterval(1000);
    connect(&m_pollTimer, &QTimer::timeout, this, &VisitorGateway::Timer_Polls);
    m_pollTimer.start();
}

// The poll answers later, so it returns without writing. The four POST-only calls and any unknown
// mod fall through to notFound.
void VisitorGateway::handle(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString mod = request.query().queryItemValue(QStringLiteral("mod"));
    const bool isPost = request.method() == QHttpServerRequest::Method::Post;
    HttpAnswer answer = HttpAnswer::notFound();
    if (mod == u"im") answer = embedScript(request);
    else if (mod == u"pic") answer = statusPicture(request);
    else if (mod == u"demo") answer = preview(request);
    else if (mod == u"poll") {
        poll(request, socket);
        return;
    } else if (isPost && mod == u"online") answer = online(request);
    else if (isPost && mod == u"send") answer = send(request);
    else if (isPost && mod == u"leave") answer = leave(request);
    else if (isPost && mod == u"upload") answer = upload(request);
    answer.writeTo(socket);
}

// A non-digit id becomes empty, and the options become booleans, so the script receives only the
// base and these values in place of its placeholder.
HttpAnswer VisitorGateway::embedScript(const QHttpServerRequest& request) const {
    const QUrlQuery q = request.query();
    const QString id = q.queryItemValue(QStringLiteral("id"));
    QJsonObject config{{QStringLiteral("base"), m_base},
                       {QStringLiteral("id"), isDigits(id) ? id : QString()},
                       {QStringLiteral("hideIcon"), q.queryItemValue(QStringLiteral("hideicon")) == u"1"},
                       {QStringLiteral("fix"), q.queryItemValue(QStringLiteral("fix")) == u"1"},
                       {QStringLiteral("dialog"), q.queryItemValue(QStringLiteral("dialog")) == u"1"}};
    QByteArray script = resource(QStringLiteral("im.js"));
    script.replace("__KOVANI_CONFIG__", QJsonDocument(config).toJson(QJsonDocument::Compact));
    HttpAnswer a;
    a.contentType = "application/javascript; charset=utf-8";
    a.body = script;
    a.crossOrigin = true;
    return a;
}

// An unknown account counts as offline. An account without an uploaded icon gets the bundled
// default for its state.
HttpAnswer VisitorGateway::statusPicture(const QHttpServerRequest& request) const {
    const Account* account = m_hub.account(request.query().queryItemValue(QStringLiteral("id")));
    const bool online = account && account->loggedIn;
    QByteArray picture = account ? (online ? account->onlineIcon : account->offlineIcon) : QByteArray();
    if (picture.isEmpty())
        picture = resource(online ? QStringLiteral("themes/kefu/icon/default/online.gif")
                                  : QStringLiteral("themes/kefu/icon/default/offline.gif"));
    HttpAnswer a;
    a.contentType = "image/gif";
    a.body = picture;
    a.crossOrigin = true;
    return a;
}

// The code preview shows the code as text and renders what it stands for with the service's own
// markup: the html parameter is anyone's text, so it is never put into the page as markup.
HttpAnswer VisitorGateway::preview(const QHttpServerRequest& request) const {
    // The raw, still-encoded parameter is decoded by percentDecodeGbk, cut to 4000 characters, and
    // '*' is replaced by the base address.
    const QString encoded = request.query().queryItemValue(QStringLiteral("html"), QUrl::FullyEncoded);
    QString code = percentDecodeGbk(encoded).left(4000);
    code.replace(u'*', m_base);

    // Captures the digits after "im.php?mod=im&id=", "mod=pic&amp;id=" and similar, or after
    // "dialog.htm?": "...mod=pic&amp;id=1001" gives "1001". No match gives an empty id.
    static const QRegularExpression idPattern(QStringLiteral(R"((?:im\.php\?mod=(?:im|pic)&(?:amp;)?id=|dialog\.htm\?)(\d{1,12}))"));
    const QString id = idPattern.match(code).captured(1);
    QString rendered;
    // The rendered markup is built only from the base address, the captured digits and fixed
    // option strings.
    if (code.contains(u"<script")) {
        QString options;
        if (code.contains(u"hideicon=1")) options += QStringLiteral("&hideicon=1");
        if (code.contains(u"fix=1")) options += QStringLiteral("&fix=1");
        rendered = QStringLiteral("<script type=\"text/javascript\" src=\"%1im.php?mod=im&amp;id=%2%3\"></script>")
                       .arg(m_base.toHtmlEscaped(), id, options.toHtmlEscaped());
    } else {
        QString inner = QStringLiteral("在线客服");
        if (code.contains(u"mod=pic"))
            inner = QStringLiteral("<img src=\"%1im.php?mod=pic&amp;id=%2\" border=\"0\" />").arg(m_base.toHtmlEscaped(), id);
        if (code.contains(u"dialog.htm"))
            rendered = QStringLiteral("<a href=\"%1dialog.htm?%2\" target=\"Kovani_Dialog\">%3</a>").arg(m_base.toHtmlEscaped(), id, inner);
        else
            rendered = inner;
    }
    QByteArray page = resource(QStringLiteral("preview.htm"));
    // The code goes in escaped, while the rendered markup, built above from known parts, goes in
    // as is.
    page.replace("__KOVANI_CODE__", code.toHtmlEscaped().toUtf8());
    page.replace("__KOVANI_RENDERED__", rendered.toUtf8());
    HttpAnswer a;
    a.contentType = "text/html; charset=utf-8";
    a.body = page;
    return a;
}

HttpAnswer VisitorGateway::online(const QHttpServerRequest& request) {
    const QJsonObject o = bodyObject(request);
    const QString agent = QString::fromUtf8(request.value("User-Agent")).left(400);
    // The frame holds 19 fields, all empty except those set here. Field 0 is "-2" when the browser
    // says it is chatting.
    QStringList fields(19);
    fields[0] = o.value(QLatin1String("chat")).toBool() ? QStringLiteral("-2") : QString();
    fields[2] = ipText(request.remoteAddress());
    fields[3] = percentEncodeGbk(locationOf(request.remoteAddress()));
    fields[6] = field(o, "charset", 40);
    fields[8] = field(o, "lang", 40);
    fields[9] = field(o, "colors", 20);
    fields[10] = field(o, "screen", 20);
    fields[11] = field(o, "referrer");
    fields[14] = browserOf(agent);
    fields[15] = systemOf(agent);
    fields[17] = field(o, "title", 200);
    fields[18] = field(o, "page");
    // The hub gets the operator id, any earlier vid and token, and the fields. A null result means
    // the operator account is unknown.
    const Visitor* v = m_hub.enter(field(o, "id", 12), field(o, "vid", 12), field(o, "token", 64), fields);
    if (!v) return json({{QStringLiteral("error"), QStringLiteral("unknown account")}}, 404);
    // The browser must send back this vid and token with every later call.
    return json({{QStringLiteral("vid"), v->number}, {QStringLiteral("token"), v->token}});
}

HttpAnswer VisitorGateway::send(const QHttpServerRequest& request) {
    const QJsonObject o = bodyObject(request);
    const QString number = field(o, "vid", 12);
    const Visitor* v = m_hub.visitor(number);
    if (!v || v->token != o.value(QLatin1String("token")).toString()) return gone();
    // The code is cut to two characters, so longer codes fall to the 400 branch.
    const QString code = field(o, "code", 2);
    const QString text = o.value(QLatin1String("text")).toString();
    // The visitor names only the code and its text; the service builds the frame and the visitor
    // number comes from the session, so no visitor can speak for another.
    if (code == u"03") {
        // Blank text is refused. The text is cut to kMaxMessage before escaping, so the escaped
        // form can be longer.
        if (text.trimmed().isEmpty()) return json({{QStringLiteral("ok"), false}}, 400);
        m_hub.fromVisitor(number, {code, QStringLiteral("-1"), htmlEscaped(text.left(kMaxMessage))});
    } else if (code == u"04") {
        const QString answer = field(o, "text", 2);
        // Only "01", "02" and "03" are valid. The first two open the chat before the answer is
        // forwarded.
        if (answer != u"01" && answer != u"02" && answer != u"03") return json({{QStringLiteral("ok"), false}}, 400);
        if (answer != u"03") m_hub.openChat(number);
        m_hub.fromVisitor(number, {code, answer});
    } else if (code == u"05") {
        m_hub.fromVisitor(number, {code, cleanField(text).left(200)});
    } else if (code == u"07") {
        m_hub.fromVisitor(number, {code});
    } else {
        return json({{QStringLiteral("ok"), false}}, 400);
    }
    return json({{QStringLiteral("ok"), true}});
}

HttpAnswer VisitorGateway::leave(const QHttpServerRequest& request) {
    const QJsonObject o = bodyObject(request);
    const QString number = field(o, "vid", 12);
    const Visitor* v = m_hub.visitor(number);
    if (!v || v->token != o.value(QLatin1String("token")).toString()) return gone();
    m_hub.markLeaving(number);
    return json({{QStringLiteral("ok"), true}});
}

HttpAnswer VisitorGateway::upload(const QHttpServerRequest& request) {
    const QUrlQuery q = request.query();
    const QString number = q.queryItemValue(QStringLiteral("vid"));
    const Visitor* v = m_hub.visitor(number);
    if (!v || v->token != q.queryItemValue(QStringLiteral("token"))) return gone();
    // Oversized bodies are refused before storing; store itself refuses empty ones.
    if (request.body().size() > UploadStore::kMaxFile) return HttpAnswer::tooLarge();
    const QString title = cleanField(q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded)).left(200);
    // The extension candidate is the text after the last dot, or the whole name without a dot:
    // "report.PDF" gives "pdf" after store's filtering.
    const QString stored = m_uploads.store(request.body(), title.section(u'.', -1));
    if (stored.isEmpty()) return json({{QStringLiteral("ok"), false}}, 400);
    const QString address = m_base + QStringLiteral("kovanidata/files/") + stored;
    // The operator receives frame "14" with the file's address and its title, or the stored name
    // when no title was given.
    m_hub.fromVisitor(number, {QStringLiteral("14"), address, title.isEmpty() ? stored : title});
    return json({{QStringLiteral("ok"), true}, {QStringLiteral("url"), address}});
}

void VisitorGateway::poll(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QUrlQuery q = request.query();
    const QString number = q.queryItemValue(QStringLiteral("vid"));
    const Visitor* v = m_hub.visitor(number);
    if (!v || v->token != q.queryItemValue(QStringLiteral("token"))) {
        gone().writeTo(socket);
        return;
    }
    // A newer poll from the same visitor answers the held one with no frames, so each visitor has
    // at most one held socket.
    if (m_polls.contains(number)) json({{QStringLiteral("frames"), QJsonArray()}}).writeTo(m_polls.take(number).socket);
    HeldPoll held;
    held.socket = socket;
    held.held.start();
    m_polls.insert(number, held);
    m_hub.setPolling(number, true);
    // Frames already waiting are sent at once instead of holding the poll.
    if (!v->outbox.empty()) answerPoll(number);
}

void VisitorGateway::answerPoll(const QString& number) {
    if (!m_polls.contains(number)) return;
    // The poll is removed and polling cleared before the socket check. With a dead socket, the
    // outbox is left untouched, so its frames go to the next poll.
    const HeldPoll held = m_polls.take(number);
    m_hub.setPolling(number, false);
    if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState) return; // frames wait
    QJsonArray frames;
    for (const QStringList& frame : m_hub.takeOutbox(number)) frames.append(QJsonArray::fromStringList(frame));
    json({{QStringLiteral("frames"), frames}}).writeTo(held.socket);
}

// Keys are gathered first because answerPoll removes entries from m_polls, which would break the
// iteration. An expired poll is answered with whatever the outbox holds, often nothing.
void VisitorGateway::Timer_Polls() {
    QStringList expired;
    for (auto it = m_polls.cbegin(); it != m_polls.cend(); ++it) {
        const QTcpSocket* s = it.value().socket;
        if (!s || s->state() != QAbstractSocket::ConnectedState || it.value().held.hasExpired(kPollHoldMs))
            expired.append(it.key());
    }
    for (const QString& number : expired) answerPoll(number);
}

} // namespace kovani::service
