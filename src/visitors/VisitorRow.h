// One visitor of the visitor table: the visitor's number, connection state, details and chat mailbox.
#pragma once
#include <QDateTime>
#include <QString>

namespace kovani {

class VisitorTable;

struct VisitorRow {
    QString connectionState;
    QString ip;
    QString location; // decoded
    // Wall-clock times as the service wrote them, held as UTC so they never shift.
    QDateTime visitTime;
    QDateTime lastVisitTime;
    QString pageEncoding;
    QString userName;
    QString displayName;
    QString systemLanguage;
    QString screenColours;
    QString screenSize;
    QString referrer;
    QString searchKeyword;
    QString searchEngine;
    QString browser;
    QString operatingSystem;
    QString pageTitle;
    QString pageAddress;
    // Entries for the chat window, each a NUL followed by the entry's text.
    QString pendingMessages;
    QString typingText;
    qint16 shakeFlag = 0;   // -1 set, 0 clear
    qint16 infoChanged = 0; // -1 set, 0 clear

    // The key of the row; changed only through VisitorTable so that its number index stays exact.
    const QString& number() const { return m_number; }

private:
    friend class VisitorTable;
    QString m_number;
};

} // namespace kovani
