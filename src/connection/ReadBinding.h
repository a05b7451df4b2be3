// Cuts a received read into frames, binds them to a visitor row and hands them to the dispatcher.
#pragma once
#include <QByteArrayView>
#include <QStringView>

namespace kovani {

class MessageDispatcher;
class VisitorTable;

class ReadBinding {
public:
    ReadBinding(VisitorTable& table, MessageDispatcher& dispatcher);

    // A read of the relay connection (GBK bytes).
    void relayRead(QByteArrayView bytes);
    // A read of the relay or an answer of the status channel, as text. The whole read binds to the row of
    // one key: field 2 when it starts with "02", else its last field; a missing row is appended. Every
    // NUL-separated piece is then dispatched with that row, in order.
    void bindRead(QStringView text);

    // A read of direct connection `row` that is a frame: every NUL is removed and the rest is one frame.
    void directRead(qint16 row, QByteArrayView bytes);
    void directRead(qint16 row, QStringView text);

private:
    VisitorTable& m_table;
    MessageDispatcher& m_dispatcher;
};

} // namespace kovani
