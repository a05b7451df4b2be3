// A visitor of a web page that carries an operator's embed code.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>

namespace kovani::service {

struct Visitor {
    static constexpr int kNumberLength = 6; // the relay stream relies on a fixed length
    static constexpr size_t kMaxOutbox = 200;

    QString number;
    QString token;  // secret of the browser session; every visitor request must carry it
    QString userId; // the operator whose page this is
    QStringList online; // fields 1 to 19 of the online frame
    std::deque<QStringList> outbox; // operator frames waiting for the browser
    QDateTime lastSeen;
    bool polling = false;
    bool leaving = false;
};

} // namespace kovani::service
