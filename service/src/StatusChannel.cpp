/*
 * Answers the client's status requests, whose body is "utype=user&token=", a two-character token,
 * and TAB-led fields. Token "01" logs in and needs no prior session. Every other token is served
 * only when the ChatHub confirms that the account in the header belongs to a client at the
 * request's address. Results go back as text frames. Anything unusable gets an empty 200 answer.
 */
#include "StatusChannel.h"

#include "ChatHub.h"
#include "UpdateChannel.h"
#include "WireText.h"

namespace kovani::service {

namespace {

const QString kPrefix = QStringLiteral("utype=user&token=");

// A picture is kept only if it decodes to at most kMaxPicture bytes and starts with the GIF
// signature. The empty result is how callers see a refusal.
QByteArray decodePicture(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.size() > StatusChannel::kMaxPicture || !bytes.startsWith("GIF8")) return {};
    return bytes;
}

QString addressText(const QHostAddress& peer) {
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

} // namespace

HttpAnswer StatusChannel::handle(const QByteArray& body, const QString& userIdHeader, const QHostAddress& peer) {
    if (body.size() > kMaxBody) return HttpAnswer::tooLarge();
    const QString text = QString::fromUtf8(body);
    // Anything the service cannot use is answered 200 and empty: the client resends every other
    // status ten times a second, and an empty answer changes nothing on its side.
    if (!text.startsWith(kPrefix) || text.size() < kPrefix.size() + 2) return HttpAnswer::text(QString());
    const QString token = text.mid(kPrefix.size(), 2);
    const QString rest = text.mid(kPrefix.size() + 2);
    // For "\ta\tb", split gives "", "a", "b", so after removing the first element, field 0 is "a".
    // Missing fields read as empty through value().
    QStringList fields = rest.split(u'\t');
    fields.removeFirst(); // the text before the first TAB is empty

    if (token == u"01") return login(fields, peer);

    const QString userId = userIdHeader;
    // The address check comes before the account lookup, so a header naming someone else's account
    // from another address gets nothing.
    if (!m_hub.isClientAddress(userId, peer)) {
        qWarning("web: token %s for account %s from %s refused", qPrintable(token), qPrintable(userId.left(20)),
                 qPrintable(peer.toString()));
        return HttpAnswer::text(QString());
    }
    Account* account = m_hub.account(userId);

    if (token == u"04") return HttpAnswer::text(m_hub.takePollAnswer(userId));
    if (token == u"20") {
        // Fields 0 to 6 map in this order; each is cleaned and cut to 200 characters.
        QString* targets[] = {&account->name,  &account->sex,       &account->city,     &account->telephone,
                              &account->email, &account->messenger, &account->signature};
        for (int i = 0; i < 7; ++i) *targets[i] = cleanField(fields.value(i)).left(200);
        return HttpAnswer::text(QString());
    }
    if (token == u"21") {
        const QString which = fields.value(0);
        const QByteArray picture = decodePicture(fields.value(1));
        // Only the exact names "Online" and "Offline" are accepted, and only with a valid picture.
        if (picture.isEmpty() || (which != u"Online" && which != u"Offline")) return HttpAnswer::text(QString());
        (which == u"Online" ? account->onlineIcon : account->offlineIcon) = picture;
        m_hub.notifyClient(userId, QStringLiteral("21"));
        return HttpAnswer::text(QString());
    }
    if (token == u"22") {
        const QByteArray picture = decodePicture(fields.value(0));
        if (picture.isEmpty()) return HttpAnswer::text(QString());
        account->face = picture;
        m_hub.notifyClient(userId, QStringLiteral("22"));
        return HttpAnswer::text(QString());
    }
    if (token == u"23") {
        account->onlineIcon.clear();
        account->offlineIcon.clear();
        // Clearing the icons sends the same "21" notice as setting one.
        m_hub.notifyClient(userId, QStringLiteral("21"));
        return HttpAnswer::text(QString());
    }
    if (token == u"88") {
        m_hub.logout(userId);
        return HttpAnswer::text(QStringLiteral("88"));
    }
    if (token == u"89") {
        // Field 0 is a comma-separated list of visitor numbers; the answer names only those the
        // hub reports as departed.
        const QString departed = m_hub.departedAmong(userId, fields.value(0).split(u','));
        return HttpAnswer::text(departed.isEmpty() ? QString() : QStringLiteral("89\t") + departed);
    }
    return HttpAnswer::text(QString());
}

HttpAnswer StatusChannel::login(const QStringList& fields, const QHostAddress& peer) {
    // Fields used: 0 port, 2 disk serial, 3 identity key, 4 client version. An empty or oversized
    // identity key gets no login.
    const QString identityKey = fields.value(3);
    if (identityKey.isEmpty() || identityKey.size() > kMaxIdentityKey) return HttpAnswer::text(QString());
    Account& a = m_hub.login(identityKey, peer);
    bool portOk = false;
    const uint port = fields.value(0).toUInt(&portOk);
    // An unreadable, zero or out-of-range port falls back to kDefaultClientPort: "0" gives 2817.
    a.clientPort = (portOk && port > 0 && port < 65536) ? quint16(port) : kDefaultClientPort;
    a.diskSerial = cleanField(fields.value(2)).left(200);
    a.clientVersion = cleanField(fields.value(4)).left(40);
    // The hub is told of the login only after the port, serial and version are stored.
    m_hub.clientLoggedIn(a.userId);

    QString notice;
    if (m_update.offers()) {
        const QString newest = m_update.newestVersion();
        // Any difference from the client's version triggers the notice, not only a higher number.
        if (!newest.isEmpty() && newest != a.clientVersion) notice = QStringLiteral("发现新版本 ") + newest;
    }
    // "01" stands for direct mode and "02" for relay mode in the answer.
    const QString mode = m_hub.mode() == ChatHub::Mode::Direct ? QStringLiteral("01") : QStringLiteral("02");
    // The answer is a fixed 14-entry frame; entry 6 is always empty and the notice is last.
    const QStringList answer{QStringLiteral("01"), a.userId,    a.name,      addressText(peer),
                             QString::number(a.clientPort),     mode,        QString(),
                             a.sex,                a.city,      a.telephone, a.email,
                             a.messenger,          a.signature, notice};
    return HttpAnswer::text(joinFrame(answer));
}

} // namespace kovani::service
