/*
 * Cuts the relay byte stream into RelayInput values. feed appends bytes to m_pending and calls
 * readOne until it reports NeedMore. Each readOne strips NUL keep-alives, reads a two-byte code,
 * and checks that the code's fixed number of TAB-led fields is present. It then reads the trailing
 * token: the account number for the hello, or a visitor number of exactly Visitor::kNumberLength
 * characters. Malformed bytes are dropped up to the next NUL and counted in m_discarded. Once more
 * than kMaxPending bytes stay unread, the reader keeps nothing and returns nothing from then on.
 */
#include "RelayFrameReader.h"

#include "Visitor.h"
#include "WireText.h"

#include <QHash>

namespace kovani::service {

namespace {

// Fields after the code of every frame the client may send on the relay (the visitor number
// excluded); the hello "99" carries "1", and the account number takes the visitor number's place.
int arityOf(const QByteArray& code) {
    // Unknown codes get -1, which readOne treats as a malformed frame.
    static const QHash<QByteArray, int> arity{
        {"03", 2}, {"07", 0}, {"10", 0}, {"14", 2}, {"18", 2}, {"88", 0}, {"99", 1}};
    return arity.value(code, -1);
}

// Either byte ends a field: a TAB starts the next field or the token, and a NUL is a keep-alive
// that cannot sit inside a frame.
qsizetype indexOfTabOrNul(const QByteArray& bytes, qsizetype from) {
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes[i] == '\t' || bytes[i] == '\0') return i;
    return -1;
}

} // namespace

RelayFrameReader::RelayFrameReader(std::function<bool(const QString&)> isKnownAccount)
    : m_isKnownAccount(std::move(isKnownAccount)) {}

QList<RelayInput> RelayFrameReader::feed(const QByteArray& bytes) {
    QList<RelayInput> out;
    // After an overflow, every later feed returns an empty list and stores no bytes.
    if (m_overflowed) return out;
    m_pending.append(bytes);
    for (;;) {
        const Step step = readOne(out);
        if (step == Step::NeedMore) break;
    }
    // The check runs after parsing, so only bytes that could not yet form a frame count: a large
    // chunk of complete frames is consumed before this test.
    if (m_pending.size() > kMaxPending) {
        m_overflowed = true;
        m_pending.clear();
    }
    return out;
}

// Counts one discarded frame. With no NUL in the buffer, there is no known restart point, so
// everything pending goes.
void RelayFrameReader::dropToNextNul() {
    ++m_discarded;
    const qsizetype nul = m_pending.indexOf('\0');
    if (nul < 0) m_pending.clear();
    else m_pending.remove(0, nul + 1);
}

RelayFrameReader::Step RelayFrameReader::readOne(QList<RelayInput>& out) {
    qsizetype lead = 0;
    while (lead < m_pending.size() && m_pending[lead] == '\0') ++lead; // keep-alives
    m_pending.remove(0, lead);
    // Fewer than two bytes cannot hold a code yet.
    if (m_pending.size() < 2) return Step::NeedMore;

    const QByteArray code = m_pending.left(2);
    const int arity = arityOf(code);
    if (arity < 0) {
        dropToNextNul();
        return Step::Dropped;
    }

    QStringList frame{QString::fromLatin1(code)};
    qsizetype pos = 2;
    // Each field starts with a TAB and ends at the next TAB. For "03\ta\tb\t123456" with arity 2,
    // the fields are "a" and "b", and pos stops on the TAB before "123456". A NUL before that TAB
    // drops the frame.
    for (int k = 0; k < arity; ++k) {
        if (pos >= m_pending.size()) return Step::NeedMore;
        if (m_pending[pos] != '\t') {
            dropToNextNul();
            return Step::Dropped;
        }
        const qsizetype end = indexOfTabOrNul(m_pending, pos + 1);
        // No TAB or NUL yet means the field may still be arriving.
        if (end < 0) return Step::NeedMore;
        if (m_pending[end] == '\0') {
            dropToNextNul();
            return Step::Dropped;
        }
        frame.append(fromGbk(m_pending.mid(pos + 1, end - pos - 1)));
        pos = end;
    }
    // The token must also be led by a TAB, so a frame with missing fields is dropped rather than
    // misread.
    if (pos >= m_pending.size()) return Step::NeedMore;
    if (m_pending[pos] != '\t') {
        dropToNextNul();
        return Step::Dropped;
    }

    const qsizetype tokenStart = pos + 1;
    // The token runs to the next TAB or NUL, or to the buffer's end, so it can include the code of
    // the next frame glued to it.
    const qsizetype tokenEnd = indexOfTabOrNul(m_pending, tokenStart);
    const QString token = QString::fromLatin1(
        m_pending.mid(tokenStart, (tokenEnd < 0 ? m_pending.size() : tokenEnd) - tokenStart));

    RelayInput input;
    qsizetype consumed = 0;
    if (code == "99") {
        input.hello = true;
        // The hello token is tried whole first, then without its last two characters. The shorter
        // form is accepted only if those two characters are a known code, and consumed stops
        // before them so they start the next frame.
        if (m_isKnownAccount(token)) {
            input.userId = token;
            consumed = tokenStart + token.size();
        } else if (token.size() > 2 && m_isKnownAccount(token.left(token.size() - 2)) &&
                   arityOf(token.right(2).toLatin1()) >= 0) {
            // The next frame's code is glued to the account number.
            input.userId = token.left(token.size() - 2);
            consumed = tokenStart + input.userId.size();
        } else if (tokenEnd < 0 && token.size() < 32) {
            return Step::NeedMore;
        } else {
            // Anything else is taken as it stands; whether the account exists is left to the
            // caller.
            input.userId = token;
            consumed = tokenStart + token.size();
        }
    } else {
        // A short visitor number is awaited while unterminated. Otherwise, it is dropped up to its
        // terminator but not past it, so a following TAB or NUL is still seen by the next readOne.
        if (token.size() < Visitor::kNumberLength) {
            if (tokenEnd < 0) return Step::NeedMore;
            m_pending.remove(0, tokenEnd);
            ++m_discarded;
            return Step::Dropped;
        }
        input.frame = frame;
        // Only the fixed length is read: "12345607" gives visitor "123456", and the next readOne
        // starts at "07".
        input.visitor = token.left(Visitor::kNumberLength);
        consumed = tokenStart + Visitor::kNumberLength;
    }
    m_pending.remove(0, consumed);
    out.append(input);
    return Step::Done;
}

} // namespace kovani::service
