/*
 * Tests that TranscriptView turns each PrintChat call into one div in its loaded template, and
 * that markup in a line can neither run script nor move the page. Each test shows the view, waits
 * for the ready signal after loadTemplate, then drives it with PrintChat and inspects the page
 * through evaluate. The second test points the template at a local Host, so any request the page
 * makes is recorded by path. It then checks that only image paths were fetched, the URL is
 * unchanged and no payload set the marker attribute.
 */
#include "chat/ui/TranscriptView.h"
#include "support/TranscriptScript.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>

using namespace kovani;

class tst_TranscriptView : public QObject {
    Q_OBJECT

    QVariant evaluate(TranscriptView& view, const QString& script) {
        // evaluateTranscript gives an optional; an empty result becomes a visible marker string,
        // so a failed comparison prints something readable instead of an invalid variant.
        return test::evaluateTranscript(view, script).value_or(QStringLiteral("<no answer>"));
    }

    // Base URL for the template in the first test; no Host is started for it there.
    const QUrl kBase{QStringLiteral("http://127.0.0.1:9/")};

    // A web host that answers every request with a page and records the paths asked for.
    struct Host {
        // Listens on the loopback interface only, so the page's requests stay on this machine.
        QTcpServer server;
        // Request paths in arrival order; the second test requires every entry to start with
        // /images/.
        QStringList paths;
        Host() {
            // Port 0 lets the system pick a free port; base() reads the chosen one back through
            // serverPort.
            server.listen(QHostAddress::LocalHost, 0);
            QObject::connect(&server, &QTcpServer::newConnection, [this] {
                while (QTcpSocket* socket = server.nextPendingConnection()) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                        const QByteArray request = socket->readAll();
                        // For a request line such as "GET /images/a.png HTTP/1.0", splitting on
                        // spaces gives the path as token 1; value(1) yields an empty path if the
                        // data has no space.
                        paths << QString::fromLatin1(request.split(' ').value(1));
                        socket->write(
                            "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>elsewhere</title>");
                        // The reply has no Content-Length, so closing the connection is what ends
                        // the HTTP/1.0 body.
                        socket->disconnectFromHost();
                    });
                }
            });
        }
        // Trailing slash included so relative links in the template resolve under this host.
        QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
    };

private Q_SLOTS:
    void linesAreAppendedAsDivs() {
        TranscriptView view;
        view.resize(400, 300);
        view.show();
        // Printed before any template is loaded; the expected body below lists this line first, so
        // the view must hold it until the template is in.
        view.PrintChat(QStringLiteral("早到的行"),
                       QStringLiteral("im_info")); // printed once the template is in
        // The spy is created before loadTemplate so a ready emitted during the load is not missed.
        QSignalSpy ready(&view, &TranscriptView::ready);
        view.loadTemplate(kBase.toString());
        // The generous timeout covers the web engine's start-up on the first page.
        QVERIFY(ready.wait(20000));
        // A title from the template proves the template document, not a blank page, was loaded.
        QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("聊天内容"));

        view.PrintChat(QStringLiteral("北京访客  9:05:07"), QStringLiteral("im_from"));
        // The expected innerHTML keeps the bold tag, the quotes and the backslash, and drops the
        // stray closing script tag, which the HTML parser discards; quoting the text into a script
        // must not change any of them.
        view.PrintChat(QStringLiteral("<b>你好</b> 'quoted' \"double\" \\ </script>"),
                       QStringLiteral("im_content"));
        // The expected list has no entry for this call: an empty line adds no div.
        view.PrintChat(QString(), QStringLiteral("im_info"));
        // An empty class still adds a div, which shows up as "DIV.:plain" with an empty className.
        view.PrintChat(QStringLiteral("plain"), QString());
        // Maps each body child to tag.class:innerHTML and joins them with "|" so order, class and
        // content are checked in one comparison.
        QCOMPARE(evaluate(view, QStringLiteral("Array.from(document.body.children).map(function(d){return "
                                               "d.tagName+'.'+d.className+':'+d.innerHTML}).join('|')"))
                     .toString(),
                 QStringLiteral("DIV.im_info:早到的行|DIV.im_from:北京访客  9:05:07|"
                                "DIV.im_content:<b>你好</b> 'quoted' \"double\" \\ |DIV.:plain"));
        // The style sheet of the template applies.
        QCOMPARE(evaluate(view, QStringLiteral("getComputedStyle(document.querySelector('.im_from')).color"))
                     .toString(),
                 QStringLiteral("rgb(0, 0, 255)"));
    }

    // Each payload below would, if it ran, set data-ran on the body to its own name; links, the
    // form and the refresh would each ask the host for a path outside /images/.
    void hostileMarkupRunsNothingAndNavigatesNowhere() {
        TranscriptView view;
        view.resize(500, 400);
        view.show();
        Host host;
        QSignalSpy ready(&view, &TranscriptView::ready);
        // The template is served from the local host so any navigation or submit lands on it and
        // is recorded.
        view.loadTemplate(host.base());
        QVERIFY(ready.wait(20000));
        // Kept to prove after all the clicks that the page never navigated.
        const QUrl start = view.page()->url();

        // %1 names the payload, so a failure shows which one ran.
        const QString mark = QStringLiteral("document.body.setAttribute('data-ran','%1')");
        const QStringList hostile = {
            QStringLiteral("<script>") + mark.arg(QStringLiteral("script")) + QStringLiteral("</script>"),
            QStringLiteral("<img id='broken' src='data:image/png;base64,AAAA' onerror=\"") +
                mark.arg(QStringLiteral("onerror")) + QStringLiteral("\">"),
            QStringLiteral("<svg onload=\"") + mark.arg(QStringLiteral("svg")) + QStringLiteral("\"></svg>"),
            QStringLiteral("<iframe src=\"javascript:parent.") + mark.arg(QStringLiteral("iframe")) +
                QStringLiteral("\"></iframe>"),
            QStringLiteral("<a id='jslink' href=\"javascript:") + mark.arg(QStringLiteral("href")) +
                QStringLiteral("\" style='font-size:40px'>JS</a>"),
            QStringLiteral("<a id='away' href='/elsewhere' style='font-size:40px'>AWAY</a>"),
            QStringLiteral("<form id='f' action='/form'><input name='q'></form>"),
            QStringLiteral("<div onmouseover=\"") + mark.arg(QStringLiteral("hover")) +
                QStringLiteral("\" id='hover' style='height:40px'>hover</div>"),
            QStringLiteral("<meta http-equiv='refresh' content='0;url=/refresh'>"),
        };
        // Each payload goes in as one im_content line, giving one body child per entry of hostile.
        for (const QString& line : hostile)
            view.PrintChat(line, QStringLiteral("im_content"));
        // The broken data image must finish loading before the checks, so its onerror handler has
        // had its chance to fire.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.getElementById('broken').complete")).toBool(), 10000);

        // Real clicks on both links and the hover target, then a submit of the form.
        for (const char* id : {"jslink", "away", "hover"}) {
            // Centre of the element's box in CSS pixels, used directly as widget coordinates
            // below.
            const QVariantList box =
                evaluate(view, QStringLiteral("var "
                                              "r=document.getElementById('%1').getBoundingClientRect();[r."
                                              "left+r.width/2,r.top+r.height/2]")
                                   .arg(QLatin1String(id)))
                    .toList();
            // Two numbers are expected; anything else means the element was not found or the
            // script failed.
            QCOMPARE(box.size(), 2);
            // Fractions are truncated; the centre of a 40px-high target stays well inside it.
            const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
            // Mouse events are sent to the view's focus proxy, the child widget that receives
            // input for the page.
            QWidget* surface = view.focusProxy();
            QVERIFY(surface);
            // The move comes first so the hover target gets its mouseover before the click.
            QTest::mouseMove(surface, at);
            QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        }
        // A scripted submit and click skip the mouse path entirely; the trailing true gives the
        // script a plain result.
        evaluate(view,
                 QStringLiteral(
                     "document.getElementById('f').submit(); document.getElementById('away').click(); true"));
        // Time for any navigation, refresh or request to reach the host before the checks.
        QTest::qWait(1500);

        QCOMPARE(view.page()->url(), start);
        // Any other path, such as /elsewhere, /form or /refresh, fails and is printed as the
        // message.
        for (const QString& path : host.paths)
            QVERIFY2(path.startsWith(QLatin1String("/images/")), qPrintable(path));
        // String() turns a missing attribute into "null", so this holds only if no payload ran.
        QCOMPARE(evaluate(view, QStringLiteral("String(document.body.getAttribute('data-ran'))")).toString(),
                 QStringLiteral("null"));
        // The document is still the transcript with every line as markup.
        QCOMPARE(evaluate(view, QStringLiteral("document.body.children.length")).toInt(), hostile.size());
        // Three matches are the script element and the two links: markup was inserted as real
        // elements, yet nothing in them ran.
        QCOMPARE(
            evaluate(view, QStringLiteral(
                               "document.querySelectorAll('div.im_content script, div.im_content a').length"))
                .toInt(),
            3);
    }
};

// A full QApplication is needed because the view is a widget, so the GUI-less test main is not
// used.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tst_TranscriptView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TranscriptView.moc"
