/*
 * Holds one visitor's history as a DOM tree: a root element of date elements, each holding message
 * elements whose text is a CDATA section. load picks the file from the visitor number and falls
 * back to an empty document. AddNode files each message under the date element for its day,
 * creating one in day order when needed. save writes through HistoryXml, and refuses to write
 * while an unreadable file could not yet be renamed aside.
 */
#include "history/HistoryStore.h"

#include "common/SafeFile.h"
#include "history/HistoryXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kovani {

namespace {

QDate labelDay(const QString& label) {
    // Reads back a label written by dayLabel; any other text gives an invalid date.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)年(\\d+)月(\\d+)日$"));
    const QRegularExpressionMatch m = pattern.match(label);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace

QString HistoryStore::filePathFor(const QString& appFolder, const QString& visitorNumber) {
    // A first character other than a dot and no slashes keep the name inside the History folder:
    // "..", "a/b" and ".x" are refused.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    if (!plainName.match(visitorNumber).hasMatch()) return {};
    return appFolder + QStringLiteral("/History/") + visitorNumber + QStringLiteral(".xml");
}

QString HistoryStore::dayLabel(const QDate& day) {
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QString HistoryStore::timeText(const QTime& time) {
    return time.toString(QStringLiteral("H:mm:ss"));
}

void HistoryStore::reset() {
    m_document = QDomDocument();
    m_document.appendChild(m_document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"gb2312\"")));
    m_document.appendChild(m_document.createElement(QStringLiteral("root")));
}

void HistoryStore::load(const QString& appFolder, const QString& visitorNumber) {
    // Every call starts from an empty document and clears the earlier file's set-aside state.
    reset();
    m_setAsidePath.clear();
    m_setAsidePending = false;
    m_path = filePathFor(appFolder, visitorNumber);
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) return;
    QFile file(m_path);
    QDomDocument loaded;
    if (file.open(QIODevice::ReadOnly) && HistoryXml::parse(file.readAll(), loaded)) {
        m_document = loaded;
        return;
    }
    file.close();
    m_setAsidePending = !setAside();
}

bool HistoryStore::setAside() {
    QString target = m_path + QStringLiteral(".unreadable");
    // Never overwrites an earlier set-aside copy: with x.unreadable present the next name is
    // x.unreadable-2, then -3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".unreadable-%1").arg(n);
    if (!QFile::rename(m_path, target)) return false;
    m_setAsidePath = target;
    return true;
}

void HistoryStore::AddNode(const QString& classname, const QString& usr, const QDateTime& t,
                           const QString& co) {
    const QDate day = t.date();
    const QString label = dayLabel(day);

    QDomElement message = m_document.createElement(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("class"), classname);
    message.setAttribute(QStringLiteral("usr"), usr);
    message.setAttribute(QStringLiteral("thetime"), timeText(t.time()));
    message.appendChild(m_document.createCDATASection(co));

    // One date element per day, in the order of the days; new lines mostly belong to the last one.
    QDomElement root = m_document.documentElement();
    QDomElement later;
    // Walks back from the last day: with 5月5日 and 5月9日 present, adding 5月7日 marks 5月9日 as later,
    // stops at 5月5日 and inserts before 5月9日. Labels that do not parse as days are stepped over.
    for (QDomElement date = root.lastChildElement(QStringLiteral("date")); !date.isNull();
         date = date.previousSiblingElement(QStringLiteral("date"))) {
        const QString existing = date.attribute(QStringLiteral("label"));
        if (existing == label) {
            date.appendChild(message);
            return;
        }
        const QDate existingDay = labelDay(existing);
        if (existingDay.isValid() && existingDay < day) break;
        if (existingDay.isValid()) later = date;
    }
    QDomElement date = m_document.createElement(QStringLiteral("date"));
    date.setAttribute(QStringLiteral("label"), label);
    date.appendChild(message);
    if (later.isNull())
        root.appendChild(date);
    else
        root.insertBefore(date, later);
}

void HistoryStore::AddNode(const QString& classname, const QString& usr, const QString& t,
                           const QString& co) {
    // "2009-5-7 9:05:07" splits into a date and a time. A text without a space has one part, which
    // cannot parse as a time, and a date such as month 13 makes the moment invalid; both fall back
    // to now.
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QDateTime moment;
    if (!parts.isEmpty()) {
        const QStringList ymd = parts.first().split(QLatin1Char('-'));
        const QTime time = QTime::fromString(parts.last(), QStringLiteral("H:m:s"));
        if (ymd.size() == 3 && time.isValid())
            moment = QDateTime(QDate(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt()), time);
    }
    AddNode(classname, usr, moment.isValid() ? moment : QDateTime::currentDateTime(), co);
}

bool HistoryStore::save() {
    if (m_path.isEmpty() || m_document.isNull()) return false;
    if (m_setAsidePending) {
        if (!setAside()) return false;
        m_setAsidePending = false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return SaveFileAtomically(m_path, HistoryXml::serialize(m_document));
}

} // namespace kovani
