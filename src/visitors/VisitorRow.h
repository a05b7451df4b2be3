// One visitor of the visitor table: the visitor's number, connection state, details and chat mailbox.
#pragma once
#include "common/InlineText.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <array>

namespace kovani {

class VisitorTable;

// The fields that nearly every frame reads or writes come first and fill the row's first two cache lines,
// so that a frame of a busy site touches only those; a short typing text is kept inside them.
struct alignas(64) VisitorRow {
public:
    // The visitor number; changed only through VisitorTable so that its number index stays exact.
    const QString& number() const { return m_number; }
    // The key of the visitor's list entry and chat window: "V" + number.
    QString key() const {
        if (m_numberSize > kShortNumber) return QLatin1Char('V') + m_number;
        QString key(m_numberSize + 1, Qt::Uninitialized);
        key[0] = u'V';
        std::copy_n(m_shortNumber.begin(), m_numberSize, reinterpret_cast<char16_t*>(key.data()) + 1);
        return key;
    }
    // Whether the row's number equals `number`; reads only the row itself when the number is short.
    bool hasNumber(QStringView number) const {
        if (m_numberSize > kShortNumber) return m_number == number;
        return number.size() == m_numberSize && std::equal(number.begin(), number.end(), m_shortNumber.begin(),
                                                           [](QChar a, char16_t b) { return a.unicode() == b; });
    }

private:
    friend class VisitorTable;
    static constexpr int kShortNumber = 12;
    std::array<char16_t, kShortNumber> m_shortNumber{}; // the number itself when it is this short
    qint32 m_numberSize = 0;

public:
    qint16 shakeFlag = 0;   // -1 set, 0 clear
    qint16 infoChanged = 0; // -1 set, 0 clear
    InlineText<22> typingText;
    // Entries for the chat window, each a NUL followed by the entry's text.
    QString pendingMessages;
    QString connectionState;

private:
    QString m_number;

public:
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

    // Asks for the texts' characters ahead of a step that reads or frees them all, so that their cache
    // misses overlap instead of coming one after another.
    void prefetchTexts() const {
        for (const QString* text : {&pendingMessages, &connectionState, &m_number, &ip, &location,
                                    &pageEncoding, &userName, &displayName, &systemLanguage, &screenColours,
                                    &screenSize, &referrer, &searchKeyword, &searchEngine, &browser,
                                    &operatingSystem, &pageTitle, &pageAddress})
            __builtin_prefetch(text->constData());
    }

private:
    void setNumber(const QString& number) {
        m_number = number;
        m_numberSize = qint32(number.size());
        if (m_numberSize <= kShortNumber) std::copy_n(number.utf16(), m_numberSize, m_shortNumber.begin());
    }
};

} // namespace kovani
