// kovani-service as the client and a visitor's page see it: login, poll, relay, visitor pages.
#include "support/FakeOperator.h"
#include "support/ScriptedVisitor.h"
#include "support/ServiceProcess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace kovani::test;

// Every slot runs in turn against the one service process started in initTestCase, so accounts and
// visitors from earlier slots stay alive for later ones. Each slot therefore logs in with its own
// key; a key reused by a new test would find an account that already exists.
class TestServiceProtocol : public QObject {
    Q_OBJECT

private:
    // Started once for the whole class. Its baseUrl and relayPort are the only addresses the fake
    // operators and scripted visitors are given.
    ServiceProcess m_service;

    // A logged-in operator on the relay with one visitor online; returns the visitor number.
    QString operatorWithVisitor(FakeOperator& op, ScriptedVisitor& visitor, const QString& key) {
        // The login answer is not checked here. A failed login shows up in the steps below
        // instead, because they then fail.
        op.login(key);
        // Each step gives up with an empty string, so callers need only test isEmpty. The relay is
        // connected before the visitor comes online, so the visitor's "02" announcement has a live
        // connection to arrive on.
        if (!op.connectRelay(m_service.relayPort())) return {};
        if (visitor.online(op.userId) != 200) return {};
        // Waiting for the announcement means the operator side already knows the visitor before
        // the caller sends any frame.
        if (op.waitForFrame(QStringLiteral("02\t")).isEmpty()) return {};
        return visitor.vid;
    }

private slots:
    // Started without arguments. loginGivesOneStableAccountPerKey expects relay mode ("02") from
    // this, and the process output is printed if the start fails.
    void initTestCase() { QVERIFY2(m_service.start(), qPrintable(m_service.output())); }

    // Numbers are handed out in order of first login. B expects first + 1, which only holds if no
    // other new key logs in between A and B.
    void loginGivesOneStableAccountPerKey() {
        FakeOperator a(m_service.baseUrl()), b(m_service.baseUrl()), again(m_service.baseUrl());
        const QStringList first = a.login(QStringLiteral("key-login-A"));
        // The login answer is 14 TAB-separated fields. Field 1 is the account number, fields 3 and
        // 4 are the relay host and port, and field 5 is the mode.
        QCOMPARE(first.size(), 14);
        QCOMPARE(first[0], QStringLiteral("01"));
        QVERIFY(first[1].toInt() >= 10001);
        QCOMPARE(first[3], QStringLiteral("127.0.0.1"));
        QCOMPARE(first[4], QStringLiteral("2817"));
        QCOMPARE(first[5], QStringLiteral("02")); // relay mode
        // The same key gives back the same account number, even from a fresh operator object.
        QCOMPARE(again.login(QStringLiteral("key-login-A"))[1], first[1]);
        QCOMPARE(b.login(QStringLiteral("key-login-B"))[1].toInt(), first[1].toInt() + 1);
    }

    // Each row pairs a token with the account field sent with it. An empty account field means the
    // request carries none.
    void unusableRequestsAreAnsweredEmpty_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("userId");
        QTest::newRow("poll of an unknown account") << "04" << "99999";
        QTest::newRow("poll without account") << "04" << "";
        QTest::newRow("logout of an unknown account") << "88" << "99998";
        QTest::newRow("login without key") << "01" << "";
    }
    void unusableRequestsAreAnsweredEmpty() {
        QFETCH(QString, token);
        QFETCH(QString, userId);
        FakeOperator op(m_service.baseUrl());
        // The account is set directly and no login is done, so the service sees an account it may
        // not know.
        op.userId = userId;
        const FakeOperator::Answer a = op.post(token);
        QCOMPARE(a.status, 200); // anything else makes the client resend at once, forever
        // The body is empty as well as having status 200. An unusable request carries no frames
        // back.
        QCOMPARE(a.body, QByteArray());
    }

    void visitorAndOperatorExchangeFramesOverTheRelay() {
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-exchange"));
        QVERIFY(op.connectRelay(m_service.relayPort()));
        ScriptedVisitor visitor(m_service.baseUrl());
        // The page address contains a TAB and the title is in Chinese. Field 19 of the
        // announcement shows the TAB is dropped, and field 18 shows the title arrives unchanged.
        QCOMPARE(visitor.online(op.userId, {{QStringLiteral("referrer"), QStringLiteral("http://www.example.com/s?wd=tea")},
                                           {QStringLiteral("page"), QStringLiteral("http://shop.example.com/a\tb")},
                                           {QStringLiteral("title"), QStringLiteral("茶叶店")}}),
                 200);
        // The visitor number is six characters long. The glued-frame test below builds frames from
        // it.
        QCOMPARE(visitor.vid.size(), 6);

        const QStringList online = op.waitForFrame(QStringLiteral("02\t")).split(u'\t');
        QCOMPARE(online.size(), 20);
        // An empty field 1 here changes to "-2" later, when the invitation is accepted at the end
        // of this test.
        QCOMPARE(online[1], QString());                       // browsing, no conversation yet
        QCOMPARE(online[2], visitor.vid);                     // the visitor number
        QCOMPARE(online[3], QStringLiteral("127.0.0.1"));
        QCOMPARE(online[4], QStringLiteral("%B1%BE%BB%FA")); // 本机, GBK percent-encoded
        QVERIFY(QDateTime::fromString(online[5], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        QCOMPARE(online[12], QStringLiteral("http://www.example.com/s?wd=tea"));
        QCOMPARE(online[15], QStringLiteral("Chrome 120"));
        QCOMPARE(online[16], QStringLiteral("Linux"));
        QCOMPARE(online[18], QStringLiteral("茶叶店"));
        QCOMPARE(online[19], QStringLiteral("http://shop.example.com/ab")); // no TAB inside a field

        // A "05" frame reaches the operator as token, text and visitor number, with no "-1" field.
        // The "03" frame below does carry that field.
        QCOMPARE(visitor.send(QStringLiteral("05"), QStringLiteral("你")), 200);
        QCOMPARE(op.waitForFrame(QStringLiteral("05")), QStringLiteral("05\t你\t") + visitor.vid);
        // The visitor's text is HTML-escaped and its newline becomes "<br />". For example,
        // "<b>\n" arrives as "&lt;b&gt;<br />". The visitor number is always appended as the last
        // field.
        QCOMPARE(visitor.send(QStringLiteral("03"), QStringLiteral("你好 <b>\n再见")), 200);
        QCOMPARE(op.waitForFrame(QStringLiteral("03")),
                 QStringLiteral("03\t-1\t你好 &lt;b&gt;<br />再见\t") + visitor.vid);
        QCOMPARE(visitor.send(QStringLiteral("07")), 200);
        QCOMPARE(op.waitForFrame(QStringLiteral("07")), QStringLiteral("07\t") + visitor.vid);

        // Frames from the operator are addressed by visitor number. The visitor receives them
        // without that number, and the operator's markup is not escaped. The lone NUL between the
        // two frames yields no frame of its own.
        op.sendFrame(visitor.vid, {QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("<b>您好</b>")});
        op.sendRaw(QByteArray(1, '\0')); // keep-alive
        op.sendFrame(visitor.vid, {QStringLiteral("10")});
        QList<QStringList> frames;
        // Polls up to three times, because the two frames may come back in separate answers. It
        // stops as soon as two frames have been gathered.
        for (int i = 0; i < 3 && frames.size() < 2; ++i) frames += visitor.poll();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0], (QStringList{QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("<b>您好</b>")}));
        QCOMPARE(frames[1], QStringList{QStringLiteral("10")});

        // Accepting the invitation puts the visitor into a conversation before the answer arrives.
        QCOMPARE(visitor.send(QStringLiteral("04"), QStringLiteral("01")), 200);
        // A fresh "02" frame for the same visitor comes first, with field 1 now "-2". The "04"
        // frame is only awaited after it.
        QCOMPARE(op.waitForFrame(QStringLiteral("02\t")).section(u'\t', 1, 1), QStringLiteral("-2"));
        QCOMPARE(op.waitForFrame(QStringLiteral("04")), QStringLiteral("04\t01\t") + visitor.vid);
    }

    void aChineseCharacterIsTwoBytesOnTheRelay() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(op, visitor, QStringLiteral("key-gbk")).isEmpty());
        QCOMPARE(visitor.send(QStringLiteral("05"), QStringLiteral("中")), 200);
        QVERIFY(!op.waitForFrame(QStringLiteral("05")).isEmpty());
        // rawReads().last() holds the bytes as they came off the relay, so this checks the
        // encoding on the wire rather than the decoded text. The visitor number is ASCII, so
        // toLatin1 matches it byte for byte.
        QCOMPARE(op.rawReads().last(), QByteArray("05\t\xD6\xD0\t") + visitor.vid.toLatin1());
    }

    // The rows choose whether the hello goes out alone before the frames or in the same write as
    // them.
    void gluedSendsOfTheClientAreTakenApart_data() {
        QTest::addColumn<bool>("helloGlued");
        QTest::newRow("two frames in one read") << false;
        QTest::newRow("hello and frame in one read") << true;
    }
    void gluedSendsOfTheClientAreTakenApart() {
        QFETCH(bool, helloGlued);
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        op.login(helloGlued ? QStringLiteral("key-glue-hello") : QStringLiteral("key-glue"));
        // The fourth argument false leaves the hello unsent, so the test writes "99\t1\t<account>"
        // itself below.
        QVERIFY(op.connectRelay(m_service.relayPort(), QHostAddress::LocalHost, false));
        QStringEncoder gbk("GBK");
        // Without gluing, the hello goes out alone before the visitor arrives, so the "02"
        // announcement is awaited. With gluing, no hello has been sent yet, so an empty wait is
        // tolerated.
        if (!helloGlued) op.sendRaw("99\t1\t" + op.userId.toLatin1());
        QCOMPARE(visitor.online(op.userId), 200);
        QVERIFY(!op.waitForFrame(QStringLiteral("02\t")).isEmpty() || helloGlued);
        const QByteArray v = visitor.vid.toLatin1();
        // The two frames are concatenated with no NUL between them: "03\t-1\t<一 in
        // GBK>\t<vid>07\t<vid>". The service has to find where the first visitor number ends and
        // "07" begins.
        const QByteArray frames = QByteArray("03\t-1\t") + gbk.encode(QStringLiteral("一")) + '\t' + v + "07\t" + v;
        op.sendRaw(helloGlued ? "99\t1\t" + op.userId.toLatin1() + frames : frames);
        QList<QStringList> got;
        for (int i = 0; i < 3 && got.size() < 2; ++i) got += visitor.poll();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0], (QStringList{QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("一")}));
        QCOMPARE(got[1], QStringList{QStringLiteral("07")});
    }

    // owner and stranger are two accounts. intruder is a visitor of the owner that tries to borrow
    // the first visitor's number.
    void noOneReachesAnotherAccountsVisitor() {
        FakeOperator owner(m_service.baseUrl()), stranger(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl()), intruder(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(owner, visitor, QStringLiteral("key-owner")).isEmpty());
        stranger.login(QStringLiteral("key-stranger"));
        QVERIFY(stranger.connectRelay(m_service.relayPort()));
        // The stranger's frame is dropped and the owner's is delivered, so the visitor's single
        // poll holds exactly one frame.
        stranger.sendFrame(visitor.vid, {QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("from stranger")});
        owner.sendFrame(visitor.vid, {QStringLiteral("03"), QStringLiteral("-1"), QStringLiteral("from owner")});
        const QList<QStringList> frames = visitor.poll();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].value(2), QStringLiteral("from owner"));

        // A visitor that knows another's number but not its token can neither read nor speak for it.
        QCOMPARE(intruder.online(owner.userId), 200);
        // Only the number is swapped. The intruder keeps whatever token its own online call gave
        // it, so the service refuses both send and poll with 404.
        intruder.vid = visitor.vid;
        QCOMPARE(intruder.send(QStringLiteral("03"), QStringLiteral("spoof")), 404);
        int status = 0;
        intruder.poll(&status);
        QCOMPARE(status, 404);
        // The real visitor is unaffected by the refused attempts.
        QCOMPARE(visitor.send(QStringLiteral("03"), QStringLiteral("real")), 200);
        QCOMPARE(owner.waitForFrame(QStringLiteral("03")), QStringLiteral("03\t-1\treal\t") + visitor.vid);
    }

    void helloFromAnotherAddressIsRefused() {
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-address"));
        QVERIFY(op.connectRelay(m_service.relayPort(), QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(op.relayClosed());
    }

    void aReturningClientKeepsItsVisitors() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(op, visitor, QStringLiteral("key-return")).isEmpty());
        // The visitor's message is sent while no relay is up. The returning client receives it
        // later, after the visitor's announcement.
        op.relay().disconnectFromHost();
        QVERIFY(op.relayClosed());
        QCOMPARE(visitor.send(QStringLiteral("03"), QStringLiteral("anyone there?")), 200);

        // A new operator object with the same key gets the same account. On connecting, it is sent
        // the existing visitor's "02" and then the queued "03".
        FakeOperator back(m_service.baseUrl());
        back.login(QStringLiteral("key-return"));
        QCOMPARE(back.userId, op.userId);
        QVERIFY(back.connectRelay(m_service.relayPort()));
        QCOMPARE(back.waitForFrame(QStringLiteral("02\t")).section(u'\t', 2, 2), visitor.vid);
        QCOMPARE(back.waitForFrame(QStringLiteral("03")), QStringLiteral("03\t-1\tanyone there?\t") + visitor.vid);
    }

    void aVisitorWhoCameBeforeTheRelayIsAnnouncedOnce() {
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-early"));
        ScriptedVisitor visitor(m_service.baseUrl());
        QCOMPARE(visitor.online(op.userId), 200);
        QCOMPARE(visitor.send(QStringLiteral("05"), QStringLiteral("hi")), 200);
        // The relay is connected only after the visitor came online and sent "05", so both reach
        // it through the hello.
        QVERIFY(op.connectRelay(m_service.relayPort()));
        QCOMPARE(op.waitForFrame(QStringLiteral("05")), QStringLiteral("05\thi\t") + visitor.vid);
        // Everything the relay sent on the hello came before the "05".
        const QStringList frames = op.waitForReads(1).join(QChar(0)).split(QChar(0));
        QCOMPARE(frames.filter(QRegularExpression(QStringLiteral("^02\t"))).size(), 1);
    }

    // No relay is connected, so frames come back in the answers to "04" posts.
    void pollCarriesFramesWhileNoRelayIsUp() {
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-poll"));
        ScriptedVisitor first(m_service.baseUrl()), second(m_service.baseUrl());
        QCOMPARE(first.online(op.userId), 200);
        QCOMPARE(second.online(op.userId), 200);
        QCOMPARE(first.send(QStringLiteral("03"), QStringLiteral("a")), 200);

        // One answer holds the frames of one visitor: the client binds a whole answer by one key.
        QCOMPARE(op.post(QStringLiteral("04")).text().section(u'\t', 2, 2), first.vid);
        QCOMPARE(op.post(QStringLiteral("04")).text().section(u'\t', 2, 2), second.vid);
        QCOMPARE(first.send(QStringLiteral("05"), QStringLiteral("ab")), 200);
        // Frames within one answer are separated by NUL. The third answer holds exactly the queued
        // "03" and the later "05", both of the first visitor.
        const QStringList answer = op.post(QStringLiteral("04")).text().split(QChar(0));
        QCOMPARE(answer, (QStringList{QStringLiteral("03\t-1\ta\t") + first.vid, QStringLiteral("05\tab\t") + first.vid}));
        // Once everything has been handed out, a further poll is answered with an empty body.
        QCOMPARE(op.post(QStringLiteral("04")).body, QByteArray());

        // The list holds two online visitors, an empty item and a number that was never online.
        // Only "123456" comes back, so the answer names just the listed numbers that are not
        // present.
        const QString departed = op.post(QStringLiteral("89"), {first.vid + QStringLiteral(",,123456,") + second.vid}).text();
        QCOMPARE(departed, QStringLiteral("89\t123456"));
    }

    void aLeavingVisitorIsReportedGone() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(op, visitor, QStringLiteral("key-leave")).isEmpty());
        QCOMPARE(visitor.leave(), 200);
        // The departure is awaited for up to 10000 ms.
        QCOMPARE(op.waitForFrame(QStringLiteral("86"), 10000), QStringLiteral("86\t") + visitor.vid);
        // After leaving, the visitor's number no longer accepts sends.
        QCOMPARE(visitor.send(QStringLiteral("03"), QStringLiteral("late")), 404);
    }

    void aVisitorComingBackToAnotherPageKeepsItsNumber() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        const QString number = operatorWithVisitor(op, visitor, QStringLiteral("key-pages"));
        QVERIFY(!number.isEmpty());
        QCOMPARE(visitor.leave(), 200);
        // Coming back with a new page gives the same number and a fresh "02" frame, whose field 19
        // carries the new page address.
        QCOMPARE(visitor.online(op.userId, {{QStringLiteral("page"), QStringLiteral("http://shop/2")}}), 200);
        QCOMPARE(visitor.vid, number);
        const QStringList again = op.waitForFrame(QStringLiteral("02\t")).split(u'\t');
        QCOMPARE(again.value(2), number);
        QCOMPARE(again.value(19), QStringLiteral("http://shop/2"));
    }

    void profileAndPicturesReachTheClient() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(op, visitor, QStringLiteral("key-profile")).isEmpty());
        // Seven values are posted. The next login answer returns the first value in field 2 and
        // the other six in fields 7 to 12.
        op.post(QStringLiteral("20"), {QStringLiteral("小王"), QStringLiteral("男"), QStringLiteral("浙江杭州"),
                                       QStringLiteral("0571"), QStringLiteral("a@b.c"), QStringLiteral("123"),
                                       QStringLiteral("欢迎")});
        const QStringList login = op.login(QStringLiteral("key-profile"));
        QCOMPARE(login.mid(7, 6), (QStringList{QStringLiteral("男"), QStringLiteral("浙江杭州"), QStringLiteral("0571"),
                                               QStringLiteral("a@b.c"), QStringLiteral("123"), QStringLiteral("欢迎")}));
        QCOMPARE(login[2], QStringLiteral("小王"));

        const QByteArray gif = QByteArray("GIF89a") + QByteArray(20, 'x');
        const QString base64 = QString::fromLatin1(gif.toBase64());
        // The base64 text is broken by a newline. The stored picture still equals the original
        // bytes, and the relay is told with a bare "21" frame.
        op.post(QStringLiteral("21"), {QStringLiteral("Online"), base64.left(8) + u'\n' + base64.mid(8)});
        QCOMPARE(op.waitForFrame(QStringLiteral("21")), QStringLiteral("21"));
        // The picture is served both as a file under the account's folder and through im.php.
        QCOMPARE(op.get(QStringLiteral("kovanidata/userdata/") + op.userId + QStringLiteral("/icon/online.gif")).body, gif);
        QCOMPARE(op.get(QStringLiteral("im.php?mod=pic&id=") + op.userId).body, gif);
        op.post(QStringLiteral("22"), {base64});
        QCOMPARE(op.waitForFrame(QStringLiteral("22")), QStringLiteral("22"));
        // After "23" the relay gets "21" again, and im.php no longer serves the uploaded picture.
        op.post(QStringLiteral("23"));
        QCOMPARE(op.waitForFrame(QStringLiteral("21")), QStringLiteral("21"));
        QVERIFY(op.get(QStringLiteral("im.php?mod=pic&id=") + op.userId).body != gif);

        // Logout is answered "88" and closes the relay. From then on, im.php serves the default
        // offline icon for this account.
        QCOMPARE(op.post(QStringLiteral("88")).text(), QStringLiteral("88"));
        QVERIFY(op.relayClosed());
        QCOMPARE(op.get(QStringLiteral("im.php?mod=pic&id=") + op.userId).body,
                 op.get(QStringLiteral("themes/kefu/icon/default/offline.gif")).body);
    }

    void uploadsAreStoredAndServed_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stored");
        // Only non-empty filedata is stored. An empty field or a missing one gets no "OK" answer.
        QTest::newRow("file") << QByteArray("&filedata=" + QByteArray("price list").toBase64()) << true;
        QTest::newRow("empty file") << QByteArray("&filedata=") << false;
        QTest::newRow("no data") << QByteArray("&other=1") << false;
    }
    void uploadsAreStoredAndServed() {
        QFETCH(QByteArray, body);
        QFETCH(bool, stored);
        FakeOperator op(m_service.baseUrl());
        // On success the answer is "OK" followed by the file's full address. The extension comes
        // from filetype.
        const QString answer = op.postRaw("api/getfile.php?token=file&filetype=zip", body).text();
        QCOMPARE(answer.startsWith(u"OK"), stored);
        if (!stored) return;
        const QString address = answer.mid(2);
        QVERIFY(address.startsWith(m_service.baseUrl() + QStringLiteral("kovanidata/files/")));
        QVERIFY(address.endsWith(u".zip"));
        // The base URL is cut off so that get() receives a path relative to it.
        QCOMPARE(op.get(address.mid(m_service.baseUrl().size())).body, QByteArray("price list"));
    }

    void aVisitorsFileReachesTheOperator() {
        FakeOperator op(m_service.baseUrl());
        ScriptedVisitor visitor(m_service.baseUrl());
        QVERIFY(!operatorWithVisitor(op, visitor, QStringLiteral("key-visitor-file")).isEmpty());
        QCOMPARE(visitor.upload(QStringLiteral("报价单.txt"), "hello"), 200);
        // A visitor's upload reaches the operator as a "14" frame of four fields: the token, the
        // file address, the original name and the visitor number.
        const QStringList frame = op.waitForFrame(QStringLiteral("14")).split(u'\t');
        QCOMPARE(frame.size(), 4);
        QCOMPARE(frame[2], QStringLiteral("报价单.txt"));
        QCOMPARE(frame[3], visitor.vid);
        QCOMPARE(op.get(frame[1].mid(m_service.baseUrl().size())).body, QByteArray("hello"));
    }

    void oversizedInputIsRefused() {
        FakeOperator op(m_service.baseUrl());
        op.login(QStringLiteral("key-big"));
        // A 5 MiB field is refused with 413 before it is handled.
        QCOMPARE(op.post(QStringLiteral("20"), {QString(5 * 1024 * 1024, u'x')}).status, 413);
        QVERIFY(op.connectRelay(m_service.relayPort()));
        // Two MiB with no terminating NUL makes the service close the relay connection.
        op.sendRaw("03\t-1\t" + QByteArray(2 * 1024 * 1024, 'x'));
        QVERIFY(op.relayClosed());
        // The service is still there.
        QCOMPARE(op.login(QStringLiteral("key-big"))[0], QStringLiteral("01"));
    }

    void previewShowsTheCodeWithoutRunningIt() {
        FakeOperator op(m_service.baseUrl());
        // The client replaces its base address by "*" and percent-encodes every other byte (GBK).
        auto encode = [](const QString& text) {
            QStringEncoder gbk("GBK");
            QString out;
            // Each GBK byte is either kept, if it is a letter or digit, or written as an uppercase
            // %XX pair. For example, '<' (0x3C) becomes "%3C".
            for (unsigned char c : QByteArray(gbk.encode(text))) {
                if (std::isalnum(c)) out += QChar(c);
                else out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
            }
            return out;
        };
        // The "*" stands for the base address. The preview substitutes the service's base URL and
        // escapes "&" in the src, while the code itself is shown as escaped text.
        const QString code = QStringLiteral("<script type=\"text/javascript\" src=\"*im.php?mod=im&id=10001&fix=1\"></script>");
        const QString page = op.get(QStringLiteral("im.php?mod=demo&html=") + encode(code)).text();
        QVERIFY(page.contains(QStringLiteral("src=\"") + m_service.baseUrl() + QStringLiteral("im.php?mod=im&amp;id=10001&amp;fix=1\"")));
        QVERIFY(page.contains(QStringLiteral("&lt;script type=&quot;text/javascript&quot;")));

        // Markup sent for preview comes back escaped, never as a live tag.
        const QString hostile = QStringLiteral("<img src=x onerror=alert(1)>在线客服");
        const QString shown = op.get(QStringLiteral("im.php?mod=demo&html=") + encode(hostile)).text();
        QVERIFY(!shown.contains(QStringLiteral("<img src=x")));
        QVERIFY(shown.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;在线客服")));
    }

    void staticPagesOfTheWebHost_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("help") << "help.htm" << 200;
        QTest::newRow("banner") << "ads/dialog.php?id=10001" << 200;
        QTest::newRow("account types") << "api/WebForms.xml" << 200;
        QTest::newRow("smiley") << "images/smiley/smile.gif" << 200;
        QTest::newRow("skin") << "kovanidata/themes/Blue.zip" << 200;
        QTest::newRow("skin preview") << "kovanidata/themes/Blue.jpg" << 200;
        QTest::newRow("default icon") << "themes/kefu/icon/default/online.gif" << 200;
        QTest::newRow("dialog") << "dialog.htm?10001" << 200;
        QTest::newRow("embed script") << "im.php?mod=im&id=10001" << 200;
        QTest::newRow("missing") << "nothing.htm" << 404;
        // Paths that climb above the served folders get 404, whether the dots are written plainly
        // or percent-encoded.
        QTest::newRow("outside") << "../../etc/passwd" << 404;
        QTest::newRow("encoded outside") << "images/%2e%2e/%2e%2e/%2e%2e/etc/passwd" << 404;
        // Started without an update folder, the service offers no program.
        QTest::newRow("no update offered") << "kovanidata/patch/kovani.exe" << 404;
    }
    void staticPagesOfTheWebHost() {
        QFETCH(QString, path);
        QFETCH(int, status);
        FakeOperator op(m_service.baseUrl());
        QCOMPARE(op.get(path).status, status);
    }

    // With no update folder, patch.php sends the asked-for version back unchanged.
    // TestServiceUpdate instead gets the contents of version.txt.
    void versionCheckWithoutUpdate() {
        FakeOperator op(m_service.baseUrl());
        QCOMPARE(op.get(QStringLiteral("api/patch.php?ver=2.0.0")).body, QByteArray("2.0.0"));
    }
};

// Builds main() around a QCoreApplication. The .moc include that follows supplies the meta-object
// code for the class declared in this file.
QTEST_GUILESS_MAIN(TestServiceProtocol)
#include "tst_serviceprotocol.moc"
