/*
 * Posts form bodies to the web host's getdata.php one at a time and routes the answers. Timer2
 * pumps PostQueue every 100 ms: the head is posted and stays queued until a 200 answer
 * acknowledges it, so a failed or abandoned request resends the same body. Timer_PostRepeat
 * repeats the login until an answer arrives, Timer_Update polls the host, and the login answer
 * sets the account, port, identity key and connection mode.
 */
#include "connection/StatusChannel.h"

#include "common/MessageBoxes.h"
#include "connection/CheckPostData.h"
#include "startup/Client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kovani {

const QString StatusChannel::kClientVersion = QStringLiteral("2.0.0");

namespace {

// A header value the web host could have slipped a line break into is not sent.
bool safeHeaderValue(const QString& value) {
    // A CR or LF, as in "12\r\n", rejects the value.
    for (QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

} // namespace

StatusChannel::StatusChannel(Client& client) : m_client(client) {
    // Posts are pumped every 100 ms; the login repeat starts at 1 s and the poll at 20 s.
    Timer2.setInterval(100);
    Timer_PostRepeat.setInterval(1000);
    Timer_Update.setInterval(20000);
    connect(&Timer2, &QTimer::timeout, this, &StatusChannel::Timer2Tick);
    connect(&Timer_PostRepeat, &QTimer::timeout, this, &StatusChannel::Timer_PostRepeatTick);
    connect(&Timer_Update, &QTimer::timeout, this, &StatusChannel::Timer_UpdateTick);
}

void StatusChannel::setBaseUrl(const QString& url) {
    // The base is joined as it is, so it has to end with a slash.
    StatusAddress = url + QStringLiteral("api/getdata.php");
}

void StatusChannel::QueuePost(const QString& body) {
    PostQueue.enqueue(body);
}

void StatusChannel::Timer2Tick() {
    if (PostQueue.isEmpty()) return;
    if (!m_inFlight) {
        m_inFlight = true;
        const QUrl url(StatusAddress);
        const QString scheme = url.scheme().toLower();
        // m_inFlight stays set, so nothing else is posted until the give-up clears it.
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            // Cannot be opened: the body is dropped and the channel waits for the give-up.
            PostQueue.dequeue();
            return;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QString& userId = m_client.account.UserId;
        if (!userId.isEmpty() && safeHeaderValue(userId))
            request.setRawHeader("Kovani_UserID", userId.toUtf8());
        // The head is posted but not dequeued: only an acknowledging answer removes it.
        PostRequest = m_network.post(request, PostQueue.head().toUtf8());
        // The handler is parented to the reply and deleted with it.
        new CheckPostData(*this, PostRequest);
        return;
    }
    // Once kGiveUpSeconds have passed since LastPostTime the request is abandoned, and the next
    // tick posts the same head again.
    if (LastPostTime.isValid() && LastPostTime.secsTo(QDateTime::currentDateTime()) > kGiveUpSeconds) {
        PostRequest = nullptr;
        m_inFlight = false;
        LastPostTime = QDateTime::currentDateTime();
    }
}

void StatusChannel::answerArrived(QNetworkReply* request, int status, const QString& text) {
    // The late answer of a request given up earlier is left to its successor, which carries the same body:
    // acknowledging both would drop the next body unsent.
    if (request != PostRequest) return;
    PostRequest = nullptr;
    m_inFlight = false;
    // A failed status leaves the body queued for the next tick to resend.
    if (status != 200) return;
    if (PostQueue.isEmpty()) return; // nothing to acknowledge: the answer is not handled
    PostQueue.dequeue();
    if (!text.isEmpty()) handleAnswer(text);
}

void StatusChannel::handleAnswer(const QString& text) {
    // split always yields at least one field, so fields[0] exists even for text without a TAB.
    const QStringList fields = text.split(QLatin1Char('\t'));
    if (fields[0] == QLatin1String("01")) {
        loginAnswer(fields);
    } else if (fields[0] == QLatin1String("88")) {
        m_client.ExitProcedure();
    } else {
        // Other answers carry visitor frames and go the same way as relay reads.
        m_client.readBinding.bindRead(text);
    }
}

void StatusChannel::loginAnswer(const QStringList& fields) {
    // A missing field, or text where a number belongs, stops the handling at that step.
    auto has = [&fields](int i) { return i < fields.size(); };
    // Any login answer ends the repeat, even an incomplete one.
    Timer_PostRepeat.stop();
    if (!has(1)) return;
    AccountValues& account = m_client.account;
    account.UserId = fields[1];
    if (!has(2)) return;
    account.name = fields[2].isEmpty() ? QStringLiteral("在线客服") : fields[2];
    m_client.setStatusText(0, account.name);
    if (!has(3)) return;
    account.HostAddress = fields[3];
    if (!has(4)) return;
    bool ok = false;
    const qint32 port = fields[4].trimmed().toInt(&ok);
    if (!ok) return;
    m_client.settings.Port = port;
    if (!has(5)) return;
    // "01" asks for direct connections, which need the client's listener; any other value uses the
    // relay.
    if (fields[5] == QLatin1String("01")) {
        if (!m_client.listener.listening()) {
            // Without a listener the client falls back to polling the web host in WEB mode.
            m_client.setStatusText(1, QStringLiteral("另一个副本正在运行"));
            m_client.ConnectionMode = QStringLiteral("WEB");
            return;
        }
        m_client.setStatusText(1, QStringLiteral("连接方式:P2P直连"));
        // Direct mode polls twice as often, every 10 s.
        Timer_Update.setInterval(10000);
        m_client.Timer_Check.start();
        Timer_Update.start();
        m_client.ConnectionMode = QStringLiteral("P2P");
    } else {
        m_client.relay.ConnToServer();
    }
    if (!has(6)) return;
    if (!fields[6].isEmpty()) m_client.IdentityKey = fields[6];
    // Fields 7 to 12 fill these six values in this order.
    QString* profile[] = {&account.sex,   &account.region,   &account.telephone,
                          &account.email, &account.imNumber, &account.signature};
    for (int i = 0; i < 6; ++i) {
        if (!has(7 + i)) return;
        *profile[i] = fields[7 + i];
    }
    if (!has(13)) return;
    // A non-empty field 13 is offered as an upgrade notice only when automatic updates are set to
    // 1.
    if (m_client.settings.AutoUpdate == 1 && !fields[13].isEmpty()) {
        const bool upgrade =
            m_client.boxes().okCancel(fields[13] + QStringLiteral("\r\n\r\n是否立即升级？"),
                                      QStringLiteral("发现最新版本"), MessageBoxes::Icon::None);
        if (upgrade) Q_EMIT m_client.updateWindowRequested();
    }
}

QString StatusChannel::loginBody() const {
    const QChar tab(u'\t');
    // Port 8000 gives "utype=user&token=01\t8000\t\t" followed by serial, key, version and the
    // relay's TAB-led host and port; the field after the port is sent empty.
    return QStringLiteral("utype=user&token=01") + tab + QString::number(m_client.settings.Port) + tab + tab +
           m_client.DiskSerial + tab + m_client.IdentityKey + tab + kClientVersion +
           m_client.relay.address.RelayAddressText();
}

void StatusChannel::Timer_PostRepeatTick() {
    // The first login goes out 1 s after the timer starts; later repeats come every 3 s.
    Timer_PostRepeat.setInterval(3000);
    if (m_inFlight) return;
    // The serial is read once and kept for later repeats.
    if (m_client.DiskSerial.isEmpty()) m_client.DiskSerial = m_client.diskIdentifier().firstDiskSerial();
    if (m_client.DiskSerial.isEmpty()) {
        m_client.boxes().message(QStringLiteral("无法创建特征信息"), QStringLiteral("错误"),
                                 MessageBoxes::Icon::Information);
        // Without a disk serial no login body can be built, so the client ends.
        m_client.EndAtOnce();
        return;
    }
    LastPostTime = QDateTime::currentDateTime();
    QueuePost(loginBody());
}

void StatusChannel::Timer_UpdateTick() {
    if (!PostQueue.isEmpty()) return;
    // In WEB mode, at most once in 20 s, the numbers of all listed visitors are posted as token
    // 89, for example "utype=user&token=89\t7,9".
    if (m_client.ConnectionMode == QLatin1String("WEB") &&
        (!LastPostTime.isValid() || LastPostTime.secsTo(QDateTime::currentDateTime()) > 20)) {
        QStringList numbers;
        const VisitorTable& table = m_client.visitorTable;
        for (int i = 1; i <= table.lastIndex(); ++i)
            if (const VisitorRow* row = table.row(i); row && !row->number().isEmpty())
                numbers.append(row->number());
        if (!numbers.isEmpty())
            QueuePost(QStringLiteral("utype=user&token=89\t") + numbers.join(QLatin1Char(',')));
        LastPostTime = QDateTime::currentDateTime();
        return;
    }
    // Otherwise the plain poll, token 04, is queued; either poll is queued only while the queue is
    // empty.
    QueuePost(QStringLiteral("utype=user&token=04"));
}

void StatusChannel::queueLogout() {
    // Pending bodies are dropped so the logout is the next one posted.
    PostQueue.clear();
    QueuePost(QStringLiteral("utype=user&token=88"));
    // Pumping at once sends it now unless a request is still in flight.
    Timer2Tick();
}

} // namespace kovani
