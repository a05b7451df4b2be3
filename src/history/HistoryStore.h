// One visitor's chat history: loaded when the chat window opens, extended by AddNode, saved when it closes.
#pragma once
#include <QDateTime>
#include <QDomDocument>
#include <QString>

namespace kovani {

class HistoryStore {
public:
    // Application folder + "/History/" + visitor number + ".xml"; empty when the number is not a plain
    // file name (it comes from the network and must not reach another folder).
    static QString filePathFor(const QString& appFolder, const QString& visitorNumber);
    // "2009年5月7日"
    static QString dayLabel(const QDate& day);
    // "9:05:07"
    static QString timeText(const QTime& time);

    // Loads the visitor's file; a missing or unreadable file gives a new, empty document. An unreadable
    // file is moved aside to a name ending in ".unreadable" so that no later save replaces it.
    void load(const QString& appFolder, const QString& visitorNumber);

    void AddNode(const QString& classname, const QString& usr, const QDateTime& t, const QString& co);
    // t as "year-month-day hours:minutes:seconds"; a text that is not such a moment counts as now.
    void AddNode(const QString& classname, const QString& usr, const QString& t, const QString& co);

    // Writes the document back, creating the History folder; false when nothing could be written.
    bool save();

    const QDomDocument& document() const { return m_document; }
    const QString& filePath() const { return m_path; }
    // Where an unreadable file was moved; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }

private:
    bool setAside();
    void reset();

    QDomDocument m_document;
    QString m_path;
    QString m_setAsidePath;
    bool m_setAsidePending = false;
};

} // namespace kovani
