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
        if (m_shortSize < 0) return QLatin1Char('V') + m_number;
        QString key(m_shortSize + 1, Qt::Uninitialized);
        key[0] = u'V';
        std::copy_n(m_shortNumber.begin(), m_shortSize, reinterpret_cast<char16_t*>(key.data()) + 1);
        return key;
    }
    // Whether the row's number equals `number`; reads only the row itself when the number is short.
    bool hasNumber(QStringView number) const {
        if (m_shortSize < 0) return m_number == number;
        return number.size() == m_shortSize && std::equal(number.begin(), number.end(), m_shortNumber.begin(),
                                                          [](QChar a, uchar b) { return a.unicode() == b; });
    }

private:
    friend class VisitorTable;
    static constexpr int kShortNumber = 16;
    // The number itself as Latin-1 when it is this short and has no other characters, as numbers do.
    std::array<uchar, kShortNumber> m_shortNumber{};
    qint32 m_shortSize = 0; // -1: the number is only in m_number

public:
    qint16 shakeFlag = 0;   // -1 set, 0 clear
    qint16 infoChanged = 0; // -1 set, 0 clear
    InlineText<14> typingText;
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

private:
    // Every text field but the number and the typing text, for steps that treat them all alike.
    template <typename Row> static auto textsOf(Row& row) {
        return std::array{&row.pendingMessages, &row.connectionState, &row.ip,           &row.location,
                          &row.pageEncoding,    &row.userName,        &row.displayName,  &row.systemLanguage,
                          &row.screenColours,   &row.screenSize,      &row.referrer,     &row.searchKeyword,
                          &row.searchEngine,    &row.browser,         &row.operatingSystem, &row.pageTitle,
                          &row.pageAddress};
    }

public:
    // Asks for the texts' characters ahead of a step that reads or replaces them all, so that their cache
    // misses overlap instead of coming one after another.
    void prefetchTexts() const {
        __builtin_prefetch(m_number.constData());
        for (const QString* text : textsOf(*this))
            __builtin_prefetch(text->constData());
    }

private:
    // As blank as the template row, but a text buffer that only this row uses is kept for the row's next
    // visitor: a busy site gives a row that a visitor left to the next one, and its frames then fill the
    // buffers in place instead of allocating them again.
    void blankKeepingBuffers() {
        for (QString* text : textsOf(*this)) {
            if (text->isDetached())
                text->truncate(0);
            else
                *text = QString();
        }
        typingText.clear();
        visitTime = QDateTime();
        lastVisitTime = QDateTime();
        shakeFlag = 0;
        infoChanged = 0;
    }

    void setNumber(const QString& number) {
        m_number = number;
        const bool latin1 = std::all_of(number.begin(), number.end(), [](QChar c) { return c.unicode() <= 0xFF; });
        if (number.size() > kShortNumber || !latin1) {
            m_shortSize = -1;
            return;
        }
        m_shortSize = qint32(number.size());
        std::transform(number.begin(), number.end(), m_shortNumber.begin(), [](QChar c) { return uchar(c.unicode()); });
    }
};

} // namespace kovani
