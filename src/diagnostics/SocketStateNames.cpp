/*
 * Maps socket states to the run-state window's numbers and names, and joins the two into line
 * text.
 */
#include "diagnostics/SocketStateNames.h"

#include <QStringList>

namespace kovani {

QString SocketStateNames::name(int state) {
    static const QStringList names =
        QStringLiteral(
            "关闭|打开|侦听|连接挂起|识别主机|已识别主机|正在连接|已连接|同级人员正在关闭连接|错误")
            .split(QLatin1Char('|'));
    // A number outside 0 to 9 gets an empty name, so text(12) gives just "[12]".
    return state >= 0 && state < names.size() ? names.at(state) : QString();
}

int SocketStateNames::number(QAbstractSocket::SocketState state, bool failed) {
    // No Qt state maps to 3 or 5, so those numbers are never returned.
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return failed ? 9 : 0;
    case QAbstractSocket::HostLookupState:
        return 4;
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return 7;
    case QAbstractSocket::BoundState:
        return 1;
    case QAbstractSocket::ListeningState:
        return 2;
    case QAbstractSocket::ClosingState:
        return 8;
    }
    return 0;
}

QString SocketStateNames::text(int state) {
    return QLatin1Char('[') + QString::number(state) + QLatin1Char(']') + name(state);
}

} // namespace kovani
