#include "controls/hoststrip.h"
#include "deadlines.h"

#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The host a page would use to push the real site out of sight: a lobby's
// name at its start, 253 characters in all.
QString longHost()
{
    const QString end = u"lobby-login.localhost"_s;
    QString name = u"127.0.0.1.9150.quelvard-official-lobby.login.secure."_s;
    while (name.size() + 9 + end.size() <= 253)
        name += u"aaaaaaaa."_s;
    return name + end + u":9151"_s;
}

} // namespace

class TestHostStrip : public QObject
{
    Q_OBJECT

private slots:
    void elided_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kept"); // what stays whole at the end

        QTest::newRow("long name over http: its last labels and port kept")
            << u"不安全 | "_s << longHost() << 300 << u"lobby-login.localhost:9151"_s;
        QTest::newRow("long name over https, narrow") << u"安全 | "_s << longHost() << 160
                                                      << u"lobby-login.localhost:9151"_s;
        QTest::newRow("long name without a port") << u"安全 | "_s << u"login.secure.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example.com"_s
                                                  << 200 << u"example.com"_s;
        QTest::newRow("too narrow for anything but the end: the end stays")
            << u"安全 | "_s << longHost() << 10 << u"lobby-login.localhost:9151"_s;
        QTest::newRow("short host: shown whole") << u"安全 | "_s << u"lobby.example:8417"_s << 400
                                                 << u"安全 | lobby.example:8417"_s;
    }

    void elided()
    {
        QFETCH(QString, mark);
        QFETCH(QString, host);
        QFETCH(int, width);
        QFETCH(QString, kept);

        HostStrip strip;
        const QFontMetrics metrics = strip.fontMetrics();
        const QString shown = HostStrip::elided(metrics, mark + host, host, width);
        QVERIFY2(shown.endsWith(kept), qPrintable(shown));
        QVERIFY2(shown.startsWith(mark), qPrintable(shown));
        const bool whole = metrics.horizontalAdvance(mark + host) <= width;
        QCOMPARE(shown == mark + host, whole);
        if (!whole) {
            QVERIFY2(shown.contains(u'…'), qPrintable(shown));
            // Cut where it fits, unless the end alone is wider.
            QVERIFY2(metrics.horizontalAdvance(shown) <= std::max(width, metrics.horizontalAdvance(mark + u"…"_s + kept)),
                     qPrintable(shown));
        }
    }

    // In a window, a long host neither widens it nor hides its end, and the
    // whole host is told to the player and to screen readers.
    void stripInAWindow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *strip = new HostStrip(&window);
        layout->addWidget(strip);
        layout->addStretch();
        const QString text = u"不安全 | "_s + longHost();
        strip->setStrip(text, longHost());
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, Deadline::Window));
        QTRY_COMPARE_WITH_TIMEOUT(window.width(), 320, Deadline::UiState);
        QVERIFY2(window.minimumSizeHint().width() < 320, qPrintable(QString::number(window.minimumSizeHint().width())));
        QVERIFY2(strip->text().endsWith(u"lobby-login.localhost:9151"_s), qPrintable(strip->text()));
        QVERIFY(strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width());
        QCOMPARE(strip->toolTip(), text);
        QCOMPARE(strip->accessibleName(), text);

        // Wider again: more of the beginning comes back.
        window.resize(3000, 200);
        QTRY_VERIFY2_WITH_TIMEOUT(strip->text() == text, qPrintable(strip->text()), Deadline::UiState);
    }
};

QTEST_MAIN(TestHostStrip)
#include "tst_hoststrip.moc"
