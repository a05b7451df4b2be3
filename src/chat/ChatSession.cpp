/*
 * Drives one chat window. SetClient copies a row of the client's visitor table into m_visitor.
 * Every 800 ms Timer1 re-reads that row by visitor number to refresh details and caption, start
 * the shake, print and archive pending lines, and show the typing caption. Flags and handled text
 * are cleared on the shared table row, so each is processed once. Operator actions print locally,
 * add to history and send frames through the client's PeerLink, and Close stops both timers and
 * saves history once.
 */
#include "chat/ChatSession.h"

#include "chat/ChatText.h"
#include "chat/ChatView.h"
#include "chat/CheckData.h"
#include "chat/PendingMessages.h"
#include "common/Twips.h"
#include "startup/Client.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"

#include <QNetworkAccessManager>

namespace kovani {

// Splits into 17 captions that must stay in the order detailValues returns its 17 values.
const QStringList ChatSession::kDetailCaptions =
    QStringLiteral("访客编号,IP地址,地理位置,页面标题,页面URL,来访时间,最后访问,网页编码,用户名,系统语言,"
                   "屏幕颜色,屏幕尺寸,"
                   "来源网址,关键字,搜索引擎,浏览器,操作系统")
        .split(QLatin1Char(','));

// Timer2's 10 ms interval sets the shake's pace. The network manager is owned by this session, and
// the owner may replace it.
ChatSession::ChatSession(Client& client, ChatView& view, QObject* parent)
    : QObject(parent), m_client(client), m_view(view) {
    Timer1.setInterval(800);
    Timer2.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &ChatSession::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &ChatSession::Timer2_Timer);
    network = new QNetworkAccessManager(this);
}

QString ChatSession::Time() {
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
}

QString ChatSession::baseCaptionFor(const VisitorRow& row) {
    // An empty connection state means the visitor is offline.
    if (row.connectionState.isEmpty()) return QStringLiteral("离线消息");
    return QStringLiteral("与来自") + row.location + QStringLiteral("的访客对话中");
}

QStringList ChatSession::detailValues(const VisitorRow& row) {
    const auto moment = [](const QDateTime& t) {
        // An invalid time gives an empty detail cell.
        return t.isValid() ? t.toString(QStringLiteral("yyyy-M-d H:mm:ss")) : QString();
    };
    return {row.number(),
            row.ip,
            row.location,
            row.pageTitle,
            row.pageAddress,
            moment(row.visitTime),
            moment(row.lastVisitTime),
            row.pageEncoding,
            row.userName,
            row.systemLanguage,
            row.screenColours,
            row.screenSize,
            row.referrer,
            row.searchKeyword,
            row.searchEngine,
            row.browser,
            row.operatingSystem};
}

qint16 ChatSession::findRow() const {
    return m_client.visitorTable.findByNumber(visitorNumber());
}

void ChatSession::showTip() {
    m_view.ShowTipBox(QStringLiteral("相关信息提示"),
                      QStringLiteral("当前页面标题:") + m_visitor.pageTitle +
                          QStringLiteral("\r\n当前页面链接:") + m_visitor.pageAddress +
                          QStringLiteral("\r\n来源页面链接:") + m_visitor.referrer);
}

// If the index has no row, the previous m_visitor and Key stay and the caption is rebuilt from
// them. History is loaded on the first call only, and the details list is emptied until Timer1
// sees infoChanged.
void ChatSession::SetClient(qint16 index) {
    if (const VisitorRow* row = m_client.visitorTable.row(index)) {
        m_visitor = *row;
        Key = QStringLiteral("V") + m_visitor.number();
    }
    if (!m_loaded) {
        m_loaded = true;
        m_history.load(m_client.appFolder(), visitorNumber());
    }
    m_baseCaption = baseCaptionFor(m_visitor);
    m_view.setCaption(m_baseCaption);
    m_view.showDetails({});
    showTip();
}

void ChatSession::Timer1_Timer() {
    qint16 index = findRow();
    VisitorRow* row = m_client.visitorTable.row(index);
    if (!row) return;
    m_visitor = *row;

    // The flag is cleared on both the table row and the copy, so the details are redrawn once per
    // change.
    if (row->infoChanged) {
        m_view.showDetails(detailValues(m_visitor));
        m_baseCaption = baseCaptionFor(m_visitor);
        m_view.setCaption(m_baseCaption);
        showTip();
        row->infoChanged = 0;
        m_visitor.infoChanged = 0;
    }
    if (m_visitor.shakeFlag) {
        // The flag is cleared before the shake starts, so a shake request is honoured once.
        m_visitor.shakeFlag = 0;
        row->shakeFlag = 0;
        startShake();
    }
    if (!m_visitor.pendingMessages.isEmpty()) {
        // A snapshot is taken so that only these lines are removed from the row afterwards.
        const QString handled = m_visitor.pendingMessages;
        for (const PendingEntry& entry : PendingMessages::parse(handled)) {
            // A code "10" entry reloads the row; a returned row index of 0 is treated as no row.
            // Kind "1" entries are printed as info and not kept in history.
            if (entry.code == QLatin1String("10")) {
                // The row may have moved while lines were printed.
                if (const qint16 current = findRow()) SetClient(current);
            } else if (entry.kind == QLatin1String("1")) {
                PrintChat(entry.text, QStringLiteral("im_info"));
            } else {
                PrintChat(m_visitor.displayName + QStringLiteral("  ") +
                              (entry.time.isEmpty() ? Time() : entry.time),
                          QStringLiteral("im_from"));
                PrintChat(entry.text, QStringLiteral("im_content"));
                // An entry without a time is stamped with the current time; otherwise the entry's
                // own time text is kept.
                if (entry.time.isEmpty())
                    m_history.AddNode(QStringLiteral("im_from"), m_visitor.displayName,
                                      QDateTime::currentDateTime(), entry.text);
                else
                    m_history.AddNode(QStringLiteral("im_from"), m_visitor.displayName, entry.time,
                                      entry.text);
            }
        }
        // Only what was handled goes; entries appended meanwhile wait for the next tick.
        index = findRow();
        row = m_client.visitorTable.row(index);
        // If handled was "AB" and the row now holds "ABC", only "C" remains. If the row's text no
        // longer begins with the snapshot, nothing is removed.
        if (row && row->pendingMessages.startsWith(handled)) row->pendingMessages.remove(0, handled.size());
        m_visitor.pendingMessages = row ? row->pendingMessages : QString();
    }
    if (!m_visitor.typingText.isEmpty()) {
        QString typing = m_visitor.typingText;
        m_view.setCaption(QStringLiteral("正在输入:") +
                          typing.replace(QLatin1Char('&'), QLatin1String("&&")));
    } else {
        m_view.setCaption(m_baseCaption);
    }
}

void ChatSession::startShake() {
    // With a 10 ms tick, the level drops by one every 8 ticks. It reaches 0 after 80 ticks, about
    // 0.8 s, when the window is put back at m_shakeOrigin.
    m_shakeLevel = 10;
    m_shakePhase = 8;
    m_shakeOrigin = m_view.windowPosition();
    m_view.bringToFront();
    Timer2.start();
    if (Notifier* notifier = m_client.visitorHooks.notifier) notifier->PlayWav(QStringLiteral("ring"));
}

void ChatSession::stopShake() {
    Timer2.stop();
}

void ChatSession::Timer2_Timer() {
    if (--m_shakePhase < 1) {
        m_shakePhase = 8;
        --m_shakeLevel;
    }
    if (m_shakeLevel <= 0) {
        m_view.moveWindow(m_shakeOrigin);
        m_shakeLevel = 0;
        m_shakePhase = 0;
        Timer2.stop();
        return;
    }
    // At level 10 the offset is the pixel size of 100 twips. phase % 4 steps the window around the
    // four diagonal corners, and the offset shrinks as the level falls.
    const int d = twipsToPixels(10 * m_shakeLevel);
    static const QPoint corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    m_view.moveWindow(m_shakeOrigin + corners[m_shakePhase % 4] * d);
}

void ChatSession::PrintChat(const QString& str, const QString& classname) {
    // Empty strings are skipped, so an empty pending entry prints nothing.
    if (str.isEmpty()) return;
    m_view.PrintChat(str, classname);
}

void ChatSession::AddNode(const QString& classname, const QString& usr, const QDateTime& t,
                          const QString& co) {
    m_history.AddNode(classname, usr, t, co);
}

void ChatSession::SendToVisitor(const QString& frame) {
    // Does nothing when the client has no PeerLink hook.
    if (PeerLink* peers = m_client.visitorHooks.peers) peers->SendToVisitor(visitorNumber(), frame);
}

// Text that is blank after trimming does nothing. Otherwise one styled HTML string is printed,
// kept in history and sent as "03\t-1\t" + html.
bool ChatSession::SendChatText(const QString& typed, const ChatFont& font, const ChatFont& ownFont) {
    const QString text = ChatText::trimBlanks(typed);
    if (text.isEmpty()) return false;
    const QString html = ChatText::styled(text, font, ownFont, m_client.settings.Url);
    PrintChat(QStringLiteral("您  ") + Time(), QStringLiteral("im_to"));
    PrintChat(html, QStringLiteral("im_content"));
    AddNode(QStringLiteral("im_to"), QStringLiteral("您"), QDateTime::currentDateTime(), html);
    SendToVisitor(QStringLiteral("03\t-1\t") + html);
    return true;
}

void ChatSession::Quake() {
    PrintChat(QStringLiteral("您发送了一个闪屏振动！"), QStringLiteral("im_info"));
    // The visitor receives frame "07".
    SendToVisitor(QStringLiteral("07"));
}

bool ChatSession::UploadFile(const QString& path, const QString& kind) {
    // Returns false when CheckData::start returns null.
    return CheckData::start(*network, m_client.settings.Url, path, kind, this) != nullptr;
}

void ChatSession::Close() {
    // m_closed makes later calls no-ops, so history is saved once.
    if (m_closed) return;
    m_closed = true;
    Timer1.stop();
    Timer2.stop();
    m_history.save();
}

} // namespace kovani
