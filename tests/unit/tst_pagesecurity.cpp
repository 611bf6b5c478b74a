/*
 * Checks the short text that names a page's host and says whether the connection is secure. Each
 * row gives an address, whether its certificate was refused, and the exact text expected from
 * hostStripText(). The rows expect a secure or not secure label before the host, the host alone
 * for http on loopback, or no text where the address has no host. A port is shown only when it
 * differs from the scheme's default.
 */
#include "core/pagesecurity.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPageSecurity : public QObject
{
    Q_OBJECT

private slots:
    void hostStrip_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("certificateRefused");
        QTest::addColumn<QString>("text");

        QTest::newRow("https page: secure")
            << QUrl(u"https://pay.example.com/deposit?product=QVRD"_s) << false << u"安全 | pay.example.com"_s;
        QTest::newRow("http loopback page: the host alone, with its port")
            << QUrl(u"http://127.0.0.1:8080/kefu.html"_s) << false << u"127.0.0.1:8080"_s;
        QTest::newRow("http page on another host: not secure")
            << QUrl(u"http://bbs.example.com/forumdisplay.php?fid=91"_s) << false
            << u"不安全 | bbs.example.com"_s;
        // The scheme alone does not earn the secure label: a refused certificate turns it into the
        // one plain http gets.
        QTest::newRow("https whose certificate was refused: not secure")
            << QUrl(u"https://pay.example.com/"_s) << true << u"不安全 | pay.example.com"_s;
        QTest::newRow("http on localhost")
            << QUrl(u"http://localhost:8080/"_s) << false << u"localhost:8080"_s;
        QTest::newRow("http on a name under localhost")
            << QUrl(u"http://shop.localhost/"_s) << false << u"shop.localhost"_s;
        QTest::newRow("http on another loopback address")
            << QUrl(u"http://127.8.9.10/"_s) << false << u"127.8.9.10"_s;
        // The brackets stay in the text, since without them the port could not be told from the
        // address.
        QTest::newRow("http on IPv6 loopback")
            << QUrl(u"http://[::1]:8080/"_s) << false << u"[::1]:8080"_s;
        // This is a name and not an address. A check for the prefix "127.0.0." would take it for
        // loopback and drop the label.
        QTest::newRow("http on a name that starts like a loopback address: not secure")
            << QUrl(u"http://127.0.0.evil.example/"_s) << false << u"不安全 | 127.0.0.evil.example"_s;
        QTest::newRow("http on a name ending in localhost without the dot: not secure")
            << QUrl(u"http://evillocalhost/"_s) << false << u"不安全 | evillocalhost"_s;
        QTest::newRow("http on a name with localhost inside it: not secure")
            << QUrl(u"http://evillocalhost.example/"_s) << false << u"不安全 | evillocalhost.example"_s;
        QTest::newRow("http on a name whose first label is localhost: not secure")
            << QUrl(u"http://localhost.evil.example/"_s) << false << u"不安全 | localhost.evil.example"_s;
        QTest::newRow("http on a LAN address: not secure")
            << QUrl(u"http://192.168.1.20/"_s) << false << u"不安全 | 192.168.1.20"_s;
        // U+0430 is a Cyrillic letter that looks like a Latin a; the xn-- form makes the
        // difference visible.
        QTest::newRow("look-alike letters show in their ASCII form")
            << QUrl(u"https://p\u0430ypal.com/"_s) << false << u"安全 | xn--pypal-4ve.com"_s;
        QTest::newRow("every name other than ASCII shows in its ASCII form")
            << QUrl(u"http://\u6e38\u620f.\u4e2d\u56fd/"_s) << false << u"不安全 | xn--unup4y.xn--fiqs8s"_s;
        QTest::newRow("another port on the same host tells the sites apart")
            << QUrl(u"https://pay.example.com:8443/"_s) << false << u"安全 | pay.example.com:8443"_s;
        QTest::newRow("the scheme's own port is not shown (http)")
            << QUrl(u"http://bbs.example.com:80/"_s) << false << u"不安全 | bbs.example.com"_s;
        QTest::newRow("the scheme's own port is not shown (https)")
            << QUrl(u"https://pay.example.com:443/"_s) << false << u"安全 | pay.example.com"_s;
        // 80 is the default for http only, so the default port has to be chosen by the scheme.
        QTest::newRow("the other scheme's port is shown")
            << QUrl(u"https://pay.example.com:80/"_s) << false << u"安全 | pay.example.com:80"_s;
        // QCOMPARE treats a null and an empty QString as equal, so either one satisfies this row.
        QTest::newRow("blank page: nothing") << QUrl(u"about:blank"_s) << false << QString();
        QTest::newRow("no address yet: nothing") << QUrl() << false << QString();
    }

    void hostStrip()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, certificateRefused);
        QFETCH(QString, text);

        QCOMPARE(hostStripText(url, certificateRefused), text);
    }
};

QTEST_APPLESS_MAIN(TestPageSecurity)
#include "tst_pagesecurity.moc"
