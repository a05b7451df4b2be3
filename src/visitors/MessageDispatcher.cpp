#include "visitors/MessageDispatcher.h"

#include "common/TextHelpers.h"
#include "startup/Settings.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"
#include "visitors/ProfileImages.h"
#include "visitors/VisitorRoster.h"
#include "visitors/VisitorTable.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>

namespace kovani {

const QString MessageDispatcher::kDownloadPlayer = QStringLiteral("http://im.kovani.net/api/download.swf");

namespace {

constexpr QChar kTab(u'\t');
constexpr QChar kNul(u'\0');

using Fields = MessageDispatcher::Fields;

Fields splitFields(QStringView frame) {
    Fields fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = frame.indexOf(kTab, start);
        if (tab < 0) break;
        fields.append(frame.mid(start, tab - start));
        start = tab + 1;
    }
    fields.append(frame.mid(start));
    return fields;
}

// Numbers of a date text such as "2026-12-15 08:30:05" or "2026/12/15 8:30": year, month, day and an
// optional hour, minute and second. An invalid QDateTime when the text is not one.
QDateTime parseDateTime(QStringView text) {
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (i < n && count < 6) {
        int value = 0;
        int digits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9' && digits < 5) {
            value = value * 10 + (text[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        if (digits == 0) return {};
        parts[count++] = value;
        if (i == n) break;
        const char16_t sep = text[i].unicode();
        if (sep != u'-' && sep != u'/' && sep != u':' && sep != u' ' && sep != u'T') return {};
        ++i;
        while (i < n && text[i] == u' ')
            ++i;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n || (count != 3 && count != 5 && count != 6)) return {};
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid()) return {};
    // The service's wall-clock text, kept as written: a fixed-offset time never shifts with the local zone
    // and is built without a time-zone lookup per frame.
    return QDateTime(date, time, Qt::UTC);
}

// Decoded text of a visitor's page may hold control characters; a TAB or NUL would otherwise split the
// notice (text and link) or an entry that carries the text.
QString withoutControls(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20) c = u' ';
    }
    return text;
}

// Overwrites in place: most frames repeat what the row holds (a visitor's details on every page, the
// text being typed growing by a letter), and keeping the buffer spares an allocation per field.
void assign(QString& target, QStringView text) {
    if (target == text) return;
    if (target.isDetached() && target.capacity() >= text.size())
        target.setUnicode(text.data(), text.size());
    else
        target = text.toString();
}

void setText(QString& target, const Fields& f, int i) {
    if (i < f.size()) assign(target, f[i]);
}

void setDate(QDateTime& target, const Fields& f, int i) {
    if (i >= f.size()) return;
    const QDateTime parsed = parseDateTime(f[i]);
    if (parsed.isValid()) target = parsed;
}

} // namespace

MessageDispatcher::MessageDispatcher(VisitorTable& table, VisitorRoster& roster, SearchRules& searchRules,
                                     const Settings& settings, const VisitorHooks& hooks)
    : m_table(table), m_roster(roster), m_searchRules(searchRules), m_settings(settings), m_hooks(hooks) {}

void MessageDispatcher::CheckData(qint16 index, QStringView frame) {
    if (frame.isEmpty() || !m_table.holds(index)) return;
    const Fields f = splitFields(frame);
    const QStringView code = f[0];

    if (code == u"05") {
        if (f.size() > 1) m_table.row(index)->typingText = f[1];
    } else if (code == u"03") {
        m_table.row(index)->typingText.clear();
        if (f.size() > 2) appendEntry(index, f[1], f[2]);
        playMsg();
        openOrCount(index, m_settings.AutoDialogMsg);
    } else if (code == u"02") {
        onlineFrame(index, f);
    } else if (code == u"86") {
        m_roster.RemoveVisitorNode(index);
    } else if (code == u"00") {
        if (f.size() > 1 && m_hooks.notifier) m_hooks.notifier->OpenTip(frame.mid(3).toString());
    } else if (code == u"04") {
        if (f.size() < 2) return;
        QString text;
        qint16 setting;
        if (f[1] == u"01") {
            text = QStringLiteral("访客已接受对话邀请");
            setting = m_settings.AutoDialogAgree;
        } else if (f[1] == u"02") {
            text = QStringLiteral("访客从代码监控页面主动打开对话框");
            setting = m_settings.AutoDialogHit;
        } else {
            text = QStringLiteral("该访客拒绝了您的对话邀请");
            setting = m_settings.AutoDialogNotAgree;
        }
        appendEntry(index, u"1", text);
        if (setting != 0) openDialogFor(index);
        playMsg();
    } else if (code == u"07") {
        m_table.row(index)->shakeFlag = -1;
        openDialogFor(index);
    } else if (code == u"10") {
        m_table.row(index)->pendingMessages.append(kNul).append(u"10");
    } else if (code == u"14") {
        playMsg();
        if (f.size() > 2 && m_table.holds(index)) {
            QString html = QStringLiteral("对方给您发送了文件“");
            html.append(f[2])
                .append(QStringLiteral("”<br /><object type='application/x-shockwave-flash' width='220' "
                                       "height='30'><param value='"))
                .append(kDownloadPlayer)
                .append(QStringLiteral("' name='movie'><param name='wmode' value='transparent' /><param "
                                       "name='FlashVars' value='&fileurl="))
                .append(f[1])
                .append(QStringLiteral("&filetitle="))
                .append(f[2])
                .append(QStringLiteral("'></object>"));
            appendEntry(index, u"-2", html);
        }
        openOrCount(index, m_settings.AutoDialogMsg);
    } else if (code == u"21") {
        if (m_hooks.profileImages) m_hooks.profileImages->LoadIcon();
    } else if (code == u"22") {
        if (m_hooks.profileImages) m_hooks.profileImages->LoadFace();
    } else if (code == u"89") {
        if (f.size() < 2) return;
        for (QStringView number : f[1].split(u',')) {
            if (number.isEmpty()) continue;
            for (qint16 i : m_table.rowsWithNumber(number))
                m_roster.RemoveVisitorNode(i);
        }
    }
}

void MessageDispatcher::appendEntry(qint16 index, QStringView kind, QStringView html) {
    VisitorRow* row = m_table.row(index);
    if (!row) return;
    // Room for the whole entry at once: appending its pieces one by one would grow a visitor's empty
    // mailbox several times over.
    QString& pending = row->pendingMessages;
    const qsizetype needed = pending.size() + 6 + kind.size() + html.size();
    if (pending.capacity() < needed) pending.reserve(std::max(needed, 2 * pending.capacity()));
    pending.append(kNul)
        .append(u"03")
        .append(kTab)
        .append(kind)
        .append(kTab)
        .append(html)
        .append(kTab);
}

void MessageDispatcher::openOrCount(qint16 index, qint16 setting) {
    if (setting != 0) {
        openDialogFor(index);
    } else if (m_hooks.notifier) {
        m_hooks.notifier->StartMsgCount();
    }
}

void MessageDispatcher::openDialogFor(qint16 index) {
    // The row may be gone when a sound or window let events run.
    if (const VisitorRow* row = m_table.row(index)) m_roster.OpenDialog(row->key());
}

void MessageDispatcher::playMsg() {
    if (m_hooks.notifier) m_hooks.notifier->PlayWav(QStringLiteral("msg"));
}

void MessageDispatcher::onlineFrame(qint16 r, const Fields& f) {
    {
        VisitorRow& row = *m_table.row(r);
        row.prefetchTexts();
        setText(row.connectionState, f, 1);
        if (f.size() > 2) m_table.setNumber(r, f[2].toString());
        setText(row.ip, f, 3);
        if (f.size() > 4) row.location = withoutControls(UrlDecode(f[4].toString()));
        setDate(row.visitTime, f, 5);
        setDate(row.lastVisitTime, f, 6);
        setText(row.pageEncoding, f, 7);
        setText(row.userName, f, 8);
        setText(row.systemLanguage, f, 9);
        setText(row.screenColours, f, 10);
        setText(row.screenSize, f, 11);
        setText(row.referrer, f, 12);
        setText(row.browser, f, 15);
        setText(row.operatingSystem, f, 16);
        setText(row.pageTitle, f, 18);
        setText(row.pageAddress, f, 19);
        row.infoChanged = -1;
    }

    // A frame without a number names no older connection; taken literally it would match every row
    // without a number and drop the direct connections that have not said who they are yet.
    if (f.size() > 2 && !f[2].isEmpty()) {
        const QStringView number = f[2];
        // Closing sockets and letting events run may change the table: check every row again.
        const VisitorTable::Rows others = m_table.rowsWithNumber(number);
        const bool stillHere = f.size() > 1 && f[1] == u"-3";
        for (qint16 i : others) {
            if (i == r) continue;
            VisitorRow* older = m_table.row(i);
            if (!older || older->number() != number) continue;
            if (stillHere) {
                if (older->connectionState == u"-2") {
                    // The visitor's page is still connected: it only moved on to another page.
                    setText(older->pageTitle, f, 18);
                    setText(older->pageAddress, f, 19);
                    m_table.reset(r);
                    if (m_hooks.peers) m_hooks.peers->ClosePeer(r);
                    return;
                }
                m_table.reset(i);
                if (m_hooks.peers) m_hooks.peers->ClosePeer(i);
            } else {
                VisitorRow& row = *m_table.row(r);
                row.pageTitle = older->pageTitle;
                row.referrer = older->referrer;
                row.pageAddress = older->pageAddress;
                m_table.reset(i);
                if (m_hooks.peers) m_hooks.peers->SendOnPeer(i, QStringLiteral("88") + kNul);
                QCoreApplication::processEvents();
                if (m_hooks.peers) m_hooks.peers->ClosePeer(i);
            }
            if (!m_table.holds(r)) return;
        }
    }

    VisitorRow& row = *m_table.row(r);
    row.displayName = row.location + QStringLiteral("访客");
    FindSearchKeyword(r);
    m_table.row(r)->infoChanged = -1;
    m_roster.AddVisitorNode(r);
}

void MessageDispatcher::FindSearchKeyword(qint16 index) {
    VisitorRow* row = m_table.row(index);
    if (!row) return;
    auto clear = [row] {
        row->searchKeyword.clear();
        row->searchEngine.clear();
    };
    if (row->referrer.isEmpty() || !m_searchRules.ensureLoaded()) return clear();
    const QString& referrer = row->referrer;
    const QList<SearchRules::Rule>& rules = m_searchRules.rules();

    // The host is the third piece of the address split at "/".
    qsizetype hostStart = referrer.indexOf(QLatin1Char('/'));
    if (hostStart >= 0) hostStart = referrer.indexOf(QLatin1Char('/'), hostStart + 1);
    if (hostStart < 0) {
        if (!rules.isEmpty()) return;
        return clear();
    }
    ++hostStart;
    const qsizetype hostEnd = referrer.indexOf(QLatin1Char('/'), hostStart);
    const QStringView host = QStringView(referrer).mid(hostStart, hostEnd < 0 ? -1 : hostEnd - hostStart);

    for (const SearchRules::Rule& rule : rules) {
        if (!host.endsWith(rule.domain)) continue;
        row->searchEngine = rule.label;
        for (const QString& name : rule.keyNames) {
            qsizetype at = referrer.indexOf(QLatin1Char('&') + name);
            if (at < 0) at = referrer.indexOf(QLatin1Char('?') + name);
            if (at < 0) continue;
            QStringView value = QStringView(referrer).mid(at + 1 + name.size());
            const qsizetype amp = value.indexOf(QLatin1Char('&'));
            if (amp >= 0) value = value.left(amp);
            row->searchKeyword = SearchRules::decodeKeyword(value.toString());
        }
        return;
    }
    clear();
}

} // namespace kovani
