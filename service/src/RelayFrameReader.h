// Cuts the client's relay stream into frames. The client sends frames without a terminator, so
// consecutive sends can arrive glued together; each code has a fixed number of fields and visitor
// numbers have a fixed length, which is what makes the stream readable again.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace kovani::service {

struct RelayInput {
    bool hello = false;
    QString userId;       // hello only
    QStringList frame;    // code and fields, without the visitor number
    QString visitor;      // the visitor number the frame is addressed to
};

class RelayFrameReader {
public:
    static constexpr qsizetype kMaxPending = 1 << 20;

    explicit RelayFrameReader(std::function<bool(const QString&)> isKnownAccount);

    // Appends received bytes and returns every complete input they finish.
    QList<RelayInput> feed(const QByteArray& bytes);
    // True once the stream held more unfinished bytes than allowed; the connection should go.
    bool overflowed() const { return m_overflowed; }
    int discardedFrames() const { return m_discarded; }

private:
    enum class Step { Done, NeedMore, Dropped };
    Step readOne(QList<RelayInput>& out);
    void dropToNextNul();

    std::function<bool(const QString&)> m_isKnownAccount;
    QByteArray m_pending;
    bool m_overflowed = false;
    int m_discarded = 0;
};

} // namespace kovani::service
