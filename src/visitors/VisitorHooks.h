// Where the visitor rules reach the windows, sounds and sockets; a null pointer means "nothing to do".
#pragma once

namespace kovani {

class Notifier;
class ChatWindows;
class PeerLink;
class ProfileImages;

struct VisitorHooks {
    Notifier* notifier = nullptr;
    ChatWindows* chatWindows = nullptr;
    PeerLink* peers = nullptr;
    ProfileImages* profileImages = nullptr;
};

} // namespace kovani
