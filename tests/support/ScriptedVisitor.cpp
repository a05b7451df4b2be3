/*
 * Sends the embed script's requests to im.php, with the action in the mod query field. online()
 * stores the vid and token the service returns, and send, poll, leave and upload pass them back.
 * Each call blocks in finish() until the reply ends, so a test runs these calls in sequence.
 */
#include "ScriptedVisitor.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace kovani::test {

namespace {

// Waits up to 40 s in a local event loop, skipped when the reply has already finished. Returns the
// HTTP status, or 0 when the reply carries none, as after a connection failure or a timeout.
int finish(QNetworkReply* reply, QByteArray* body) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(40000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (body) *body = reply->readAll();
    reply->deleteLater();
    return status;
}

} // namespace

int ScriptedVisitor::postJson(const QString& mod, const QJsonObject& body, QJsonObject* answer) {
    QNetworkRequest request(QUrl(m_base + QStringLiteral("im.php?mod=") + mod));
    // The JSON body is sent labelled as plain text, with a desktop browser's user agent.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36"));
    QByteArray bytes;
    const int status = finish(m_network.post(request, QJsonDocument(body).toJson()), &bytes);
    // An answer that is not a JSON object leaves an empty object.
    if (answer) *answer = QJsonDocument::fromJson(bytes).object();
    return status;
}

// id, vid and token overwrite any fields of the same name in extra. On the first call vid and
// token are still empty.
int ScriptedVisitor::online(const QString& id, const QJsonObject& extra) {
    QJsonObject body = extra;
    body[QStringLiteral("id")] = id;
    body[QStringLiteral("vid")] = vid;
    body[QStringLiteral("token")] = token;
    QJsonObject answer;
    const int status = postJson(QStringLiteral("online"), body, &answer);
    // The credentials are replaced only on status 200; a 200 answer without them empties both.
    if (status == 200) {
        vid = answer.value(QStringLiteral("vid")).toString();
        token = answer.value(QStringLiteral("token")).toString();
    }
    return status;
}

int ScriptedVisitor::send(const QString& code, const QString& text) {
    return postJson(QStringLiteral("send"), {{QStringLiteral("vid"), vid},
                                             {QStringLiteral("token"), token},
                                             {QStringLiteral("code"), code},
                                             {QStringLiteral("text"), text}});
}

// An answer such as {"frames":[["a","b"],["c"]]} becomes two string lists. Non-string fields
// become empty strings, and an unreadable answer gives no frames.
QList<QStringList> ScriptedVisitor::poll(int* status) {
    QUrl url(m_base + QStringLiteral("im.php"));
    url.setQuery(QUrlQuery{{QStringLiteral("mod"), QStringLiteral("poll")},
                           {QStringLiteral("vid"), vid},
                           {QStringLiteral("token"), token}});
    QByteArray bytes;
    const int s = finish(m_network.get(QNetworkRequest(url)), &bytes);
    if (status) *status = s;
    QList<QStringList> frames;
    for (const QJsonValue& f : QJsonDocument::fromJson(bytes).object().value(QStringLiteral("frames")).toArray()) {
        QStringList fields;
        for (const QJsonValue& v : f.toArray()) fields.append(v.toString());
        frames.append(fields);
    }
    return frames;
}

int ScriptedVisitor::leave() {
    return postJson(QStringLiteral("leave"), {{QStringLiteral("vid"), vid}, {QStringLiteral("token"), token}});
}

// The name and credentials go in the query and the raw bytes form the body. The answer body is
// discarded.
int ScriptedVisitor::upload(const QString& name, const QByteArray& bytes) {
    QUrl url(m_base + QStringLiteral("im.php"));
    url.setQuery(QUrlQuery{{QStringLiteral("mod"), QStringLiteral("upload")},
                           {QStringLiteral("vid"), vid},
                           {QStringLiteral("token"), token},
                           {QStringLiteral("name"), name}});
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    return finish(m_network.post(request, bytes), nullptr);
}

} // namespace kovani::test
