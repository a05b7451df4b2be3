// Text held inside its owner while it is at most N characters long, so that reading or replacing it does
// not touch the heap; longer text lives in a QString.
#pragma once
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>

namespace kovani {

template <int N> class InlineText {
public:
    InlineText() = default;
    InlineText(QStringView text) { assign(text); }
    InlineText(const QString& text) { *this = text; }
    InlineText& operator=(QStringView text) {
        assign(text);
        return *this;
    }
    InlineText& operator=(const QString& text) {
        if (text.size() > N) {
            m_long = text;
            m_size = qint32(text.size());
        } else {
            assign(text);
        }
        return *this;
    }

    QStringView view() const { return m_size <= N ? QStringView(m_chars.data(), m_size) : QStringView(m_long); }
    QString toString() const { return m_size <= N ? view().toString() : m_long; }
    operator QString() const { return toString(); }
    bool isEmpty() const { return m_size == 0; }
    void clear() {
        m_size = 0;
        m_long.clear();
    }

    friend bool operator==(const InlineText& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const InlineText& a, const QString& b) { return a.view() == QStringView(b); }

private:
    void assign(QStringView text) {
        if (text.size() <= N) {
            std::copy_n(text.utf16(), text.size(), m_chars.begin());
            m_long.clear();
        } else if (m_long != text) {
            m_long = text.toString();
        }
        m_size = qint32(text.size());
    }

    qint32 m_size = 0;
    std::array<char16_t, N> m_chars{};
    QString m_long; // the text when it is longer than N
};

} // namespace kovani
