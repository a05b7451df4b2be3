// Test double for every call the visitor rules make into windows, sounds and sockets: records them in order.
#pragma once
#include "visitors/ChatWindows.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"
#include "visitors/ProfileImages.h"
#include "visitors/VisitorHooks.h"

#include <QStringList>

#include <functional>

namespace kovani::test {

class RecordingVisitorHooks : public Notifier, public ChatWindows, public PeerLink, public ProfileImages {
public:
    // Calls as texts, e.g. "PlayWav msg", "OpenTip <text>", "StartMsgCount", "ShowDialog V7 3",
    // "SendToVisitor 7 10", "SendOnPeer 2 88\0", "ClosePeer 2", "LoadIcon", "LoadFace".
    QStringList calls;
    // Runs inside ClosePeer, as a listener's close handler would.
    std::function<void(qint16)> onClosePeer;

    VisitorHooks hooks() { return VisitorHooks{this, this, this, this}; }
    // Calls that begin with `prefix`.
    QStringList callsOf(const QString& prefix) const;

    void PlayWav(const QString& name) override;
    void OpenTip(const QString& text) override;
    void StartMsgCount() override;
    void ShowDialog(const QString& key, qint16 row) override;
    void SendToVisitor(const QString& number, const QString& frame) override;
    void SendOnPeer(qint16 index, const QString& text) override;
    void ClosePeer(qint16 index) override;
    void LoadIcon() override;
    void LoadFace() override;
};

} // namespace kovani::test
