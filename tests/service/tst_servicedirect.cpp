// Direct mode: the service carries each visitor to the client's own listener, one connection each.
#include "support/FakeOperator.h"
#include "support/ScriptedVisitor.h"
#include "support/ServiceProcess.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kovani::test;

namespace {

// Reads from a peer socket until it holds a NUL-terminated frame; returns the frame without its NUL.
QString readFrame(QTcpSocket* socket, QByteArray& buffer, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        qsizetype nul;
        while ((nul = buffer.indexOf('\0')) >= 0) {
            const QByteArray piece = buffer.left(nul);
            buffer.remove(0, nul + 1);
            if (!piece.isEmpty()) return QStringDecoder("GBK").decode(piece);
        }
        if (deadline.hasExpired()) return {};
        if (!socket->bytesAvailable() && !socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return {};
        buffer += socket->readAll();
    }
}

} // namespace

class TestServiceDirect : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;

private slots:
    void initTestCase() {
        QVERIFY2(m_service.start({QStringLiteral("--mode"), QStringLiteral("direct")}), qPrintable(m_service.output()));
    }

    void visitorsReachTheClientsListener() {
        QTcpServer listener; // the client's own listening port
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        FakeOperator op(m_service.baseUrl());
        QCOMPARE(op.login(QStringLiteral("key-direct"), listener.serverPort()).value(5), QStringLiteral("01"));

        ScriptedVisitor visitor(m_service.baseUrl());
        QCOMPARE(visitor.online(op.userId), 200);
        QVERIFY(listener.hasPendingConnections() || listener.waitForNewConnection(5000));
        QTcpSocket* peer = listener.nextPendingConnection();
        QByteArray buffer;
        const QStringList online = readFrame(peer, buffer).split(u'\t');
        QCOMPARE(online.value(0), QStringLiteral("02"));
        QCOMPARE(online.value(2), visitor.vid);

        // Frames of a direct connection carry no visitor number: the connection is the visitor.
        QCOMPARE(visitor.send(QStringLiteral("03"), QStringLiteral("你好")), 200);
        QCOMPARE(readFrame(peer, buffer), QStringLiteral("03\t-1\t你好"));
        peer->write(QByteArray(1, '\0')); // keep-alive
        peer->write("03\t-1\t<b>hi</b>");
        peer->write(QByteArray(1, '\0'));
        peer->flush();
        const QList<QStringList> frames = visitor.poll();
        QCOMPARE(frames.value(0), (QStringList{QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("<b>hi</b>")}));

        // The visitor leaves: its connection ends.
        QCOMPARE(visitor.leave(), 200);
        QVERIFY(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(10000));
    }
};

QTEST_GUILESS_MAIN(TestServiceDirect)
#include "tst_servicedirect.moc"
