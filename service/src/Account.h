// An operator's account: one per identity key, numbered from 10001.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <deque>

namespace kovani::service {

struct Account {
    static constexpr size_t kMaxPollQueue = 500;

    QString userId;
    QString identityKey;
    QString name, sex, city, telephone, email, messenger, signature;
    QString diskSerial;
    QString clientVersion;
    QHostAddress clientAddress; // where the last login came from; the relay and the poll must match it
    quint16 clientPort = 0;     // the client's own listener, reported in the login
    bool loggedIn = false;
    QSet<QString> visitors;
    std::deque<std::pair<QString, QString>> pollQueue; // (visitor number, frame) for the HTTP poll
    QByteArray onlineIcon, offlineIcon, face;
};

} // namespace kovani::service
