// The relay address from the build's defaults or server.xml in the working directory.
#include "connection/RelayAddress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class TestRelayAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Host and port are replaced only when the document element is root, it has a server child
    // with a domain and a numeric port, and the XML parses; a gb2312 declaration is accepted. In
    // every other case both defaults stay, even the host when only the port is bad.
    void serverXml_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        const QString dh = QStringLiteral(KOVANI_RELAY_HOST);
        const int dp = KOVANI_RELAY_PORT;
        QTest::newRow("element") << QByteArray(
                                        "<root><server domain=\"relay.example\" port=\"4000\"/></root>")
                                 << "relay.example" << 4000;
        QTest::newRow("gb2312") << QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                                              "<root><server domain=\"r\" port=\"1\"/></root>")
                                << "r" << 1;
        QTest::newRow("no server element") << QByteArray("<root><other/></root>") << dh << dp;
        QTest::newRow("other document element")
            << QByteArray("<top><server domain=\"x\" port=\"1\"/></top>") << dh << dp;
        QTest::newRow("malformed") << QByteArray("<root><server domain=") << dh << dp;
        QTest::newRow("port not a number")
            << QByteArray("<root><server domain=\"x\" port=\"abc\"/></root>") << dh << dp;
    }
    void serverXml() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, host);
        QFETCH(int, port);
        QTemporaryDir dir;
        QFile file(dir.filePath("server.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
        file.close();
        const RelayAddress address = RelayAddress::fromServerXml(file.fileName());
        QCOMPARE(address.host, host);
        QCOMPARE(address.port, port);
        // RelayAddressText is a tab, the host, a tab and the port, for example
        // "\trelay.example\t4000".
        QCOMPARE(address.RelayAddressText(), "\t" + host + "\t" + QString::number(port));
    }

    void missingFileKeepsDefaults() {
        // A path that cannot be opened keeps the build's host and port as well.
        const RelayAddress address = RelayAddress::fromServerXml("/nonexistent/server.xml");
        QCOMPARE(address.host, QStringLiteral(KOVANI_RELAY_HOST));
        QCOMPARE(address.port, KOVANI_RELAY_PORT);
    }
};

QTEST_GUILESS_MAIN(TestRelayAddress)
#include "tst_relayaddress.moc"
