// Sending to visitors and the direct sockets of the listener, as the visitor rules call them.
#pragma once
#include <QString>

namespace kovani {

class PeerLink {
public:
    virtual ~PeerLink() = default;
    // Sends a frame (code and fields joined by TAB) to the visitor: direct socket, else the relay.
    virtual void SendToVisitor(const QString& number, const QString& frame) = 0;
    // Sends `text` as it is on direct socket `index`; nothing when that socket is missing or not connected.
    virtual void SendOnPeer(qint16 index, const QString& text) = 0;
    // Closes direct socket `index`; nothing when it is missing or not connected.
    virtual void ClosePeer(qint16 index) = 0;
};

} // namespace kovani
