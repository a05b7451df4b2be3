// The run-state window's socket states: numbers 0 to 9 and their names.
#pragma once
#include <QAbstractSocket>
#include <QString>

namespace kovani {

class SocketStateNames {
public:
    // 0 关闭, 1 打开, 2 侦听, 3 连接挂起, 4 识别主机, 5 已识别主机, 6 正在连接, 7 已连接, 8
    // 同级人员正在关闭连接, 9 错误.
    static QString name(int state);
    // The number of a Qt socket's state; a socket that reported an error and is closed counts as 9.
    static int number(QAbstractSocket::SocketState state, bool failed = false);
    // "[" + state + "]" + name, as the tree's lines show it.
    static QString text(int state);
};

} // namespace kovani
