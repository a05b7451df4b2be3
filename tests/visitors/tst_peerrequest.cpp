// What a read on a direct connection asks for, the listener's fixed answers, and where a GET path leads.
#include "common/Gbk.h"
#include "visitors/PeerRequest.h"
#include "visitors/SharedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestPeerRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classify_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        const int policy = int(PeerRequest::Kind::Policy), get = int(PeerRequest::Kind::Get),
                  frame = int(PeerRequest::Kind::Frame);
        // QStringLiteral keeps the embedded NUL as part of the string, so a policy tag followed by
        // a terminator still classifies as Policy.
        QTest::newRow("policy") << QStringLiteral("<policy-file-request/>\0") << policy << "";
        // The policy tag is matched anywhere in the text, and a Policy request carries an empty
        // path.
        QTest::newRow("policy inside text") << QStringLiteral("x<policy-file-request/>y") << policy << "";
        // Only the path from the first line is kept; the version and the header lines that follow
        // are ignored.
        QTest::newRow("root") << QStringLiteral("GET / HTTP/1.1\r\nHost: a\r\n\r\n") << get << "/";
        QTest::newRow("query cut") << QStringLiteral("GET /a.txt?x=1 HTTP/1.1\r\n\r\n") << get << "/a.txt";
        QTest::newRow("percent blank")
            << QStringLiteral("GET /my%20file.txt HTTP/1.1\r\n") << get << "/my file.txt";
        // %D6%D0 is decoded as GBK bytes, so the path holds one Chinese character rather than two
        // Latin-1 characters.
        QTest::newRow("gbk percent") << QStringLiteral("GET /%D6%D0.txt HTTP/1.0\r\n") << get << "/中.txt";
        QTest::newRow("no version") << QStringLiteral("GET /x") << get << "/x";
        QTest::newRow("second line ignored") << QStringLiteral("GET /a\r\nGET /b") << get << "/a";
        // The method is matched case-sensitively: a lower-case get, like any other method, falls
        // through to Frame with an empty path.
        QTest::newRow("lower case get") << QStringLiteral("get / HTTP/1.1") << frame << "";
        QTest::newRow("post") << QStringLiteral("POST / HTTP/1.1") << frame << "";
        // Text that is neither a policy request nor an upper-case GET line counts as a Frame.
        QTest::newRow("frame") << QStringLiteral("05\thel") << frame << "";
    }
    void classify() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, path);
        const PeerRequest request = PeerRequest::classify(text);
        // The kind is compared as an int because the data column stores the enum value as an int.
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.path, path);
    }

    void fixedAnswersByteForByte() {
        // The port given to policyAnswer appears in to-ports, so 2817 yields to-ports="2817".
        QCOMPARE(PeerRequest::policyAnswer(2817),
                 QByteArray("<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"2817\" "
                            "/></cross-domain-policy>"));
        const QByteArray xml = "<?xml version=\"1.0\"?><cross-domain-policy><allow-access-from domain=\"*\" "
                               "/></cross-domain-policy>";
        // Content-Length is taken from the size of the XML body, so the expected header always
        // matches the body it announces.
        QCOMPARE(PeerRequest::crossDomainAnswer(),
                 "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(xml.size()) +
                     "\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + xml);
        QCOMPARE(PeerRequest::notFoundAnswer(),
                 QByteArray("HTTP/1.1 404 Not Exists\r\nContent-Length: 0\r\nContent-Type: "
                            "application/octet-stream\r\nConnection: close\r\n\r\n"));
        // Content-Length 12 is the GBK size of the six-character body at two bytes per character;
        // UTF-8 would need 18 bytes.
        QCOMPARE(
            PeerRequest::emptyFileAnswer(),
            "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Type: application/octet-stream\r\nConnection: "
            "close\r\n\r\n" +
                toGbk(u"这是个空文件"));
    }

    // The root path maps to the listing under Plugins, and any other accepted path maps to the
    // same relative path under share. Refused rows cover files that do not exist, folders, any ..
    // segment (including one after a backslash), links whose target lies outside share, relative
    // paths and an embedded NUL.
    void resolve_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file"); // relative to the application folder; empty for "not served"
        QTest::newRow("listing") << "/"
                                 << "Plugins/share.xml";
        QTest::newRow("shared file") << "/a.txt"
                                     << "share/a.txt";
        QTest::newRow("blank in name") << "/my file.txt"
                                       << "share/my file.txt";
        QTest::newRow("sub folder") << "/sub/b.txt"
                                    << "share/sub/b.txt";
        QTest::newRow("double slash") << "//a.txt"
                                      << "share//a.txt";
        QTest::newRow("missing") << "/none.txt"
                                 << "";
        QTest::newRow("folder") << "/sub"
                                << "";
        QTest::newRow("dot dot") << "/../Setting.ini"
                                 << "";
        QTest::newRow("dot dot inside") << "/sub/../a.txt"
                                        << "";
        QTest::newRow("backslash dot dot") << "/..\\Setting.ini"
                                           << "";
        QTest::newRow("link out") << "/out.txt"
                                  << "";
        QTest::newRow("folder link out") << "/outdir/Setting.ini"
                                         << "";
        // A link whose target stays inside share is served under the link's own path, because the
        // expected value is built without following the link.
        QTest::newRow("link inside") << "/in.txt"
                                     << "share/in.txt";
        QTest::newRow("not absolute") << "a.txt"
                                      << "";
        QTest::newRow("nul") << QStringLiteral("/a.txt\0x") << "";
    }
    void resolve() {
        QFETCH(QString, path);
        QFETCH(QString, file);
        // Each row gets a fresh temporary folder, so links and files made here never carry over
        // between rows.
        QTemporaryDir app;
        writeFile(app.filePath("Plugins/share.xml"), "<root/>");
        writeFile(app.filePath("Setting.ini"), "[Config]");
        writeFile(app.filePath("share/a.txt"), "a");
        writeFile(app.filePath("share/my file.txt"), "b");
        writeFile(app.filePath("share/sub/b.txt"), "c");
        // out.txt points at Setting.ini outside share, outdir points at the application folder
        // itself, and in.txt points at a file inside share.
        QVERIFY(QFile::link(app.filePath("Setting.ini"), app.filePath("share/out.txt")));
        QVERIFY(QFile::link(app.path(), app.filePath("share/outdir")));
        QVERIFY(QFile::link(app.filePath("share/a.txt"), app.filePath("share/in.txt")));
        const SharedFiles shared(app.path());
        const QString resolved = shared.resolve(path);
        QCOMPARE(resolved, file.isEmpty() ? QString() : QFileInfo(app.filePath(file)).absoluteFilePath());
        // isListing must be true only for the root path; for refused rows it is asked about an
        // empty result and must be false.
        QCOMPARE(shared.isListing(resolved), path == QLatin1String("/"));
    }
};

QTEST_GUILESS_MAIN(TestPeerRequest)
#include "tst_peerrequest.moc"
