// "api/getdata.php": the client's login, poll, profile, picture, logout and departed-visitor requests.
#pragma once
#include "HttpAnswer.h"

#include <QHostAddress>
#include <QString>

namespace kovani::service {

class ChatHub;
class UpdateChannel;

class StatusChannel {
public:
    static constexpr qsizetype kMaxBody = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxPicture = 1024 * 1024;
    static constexpr qsizetype kMaxIdentityKey = 4096;
    static constexpr quint16 kDefaultClientPort = 2817;

    StatusChannel(ChatHub& hub, const UpdateChannel& update) : m_hub(hub), m_update(update) {}

    // userIdHeader: the request's "Kovani_UserID"; peer: where the request came from.
    HttpAnswer handle(const QByteArray& body, const QString& userIdHeader, const QHostAddress& peer);

private:
    HttpAnswer login(const QStringList& fields, const QHostAddress& peer);

    ChatHub& m_hub;
    const UpdateChannel& m_update;
};

} // namespace kovani::service
