/*
 * Checks the answer to a request to enter or leave full screen, and the notice that goes with it.
 * FullScreenRule::decide weighs the direction, whether the page is hidden, and the requester's
 * origin against that of one fixed page. Its verdict is then passed to notice together with the
 * requester, so that content from another origin is named to the player.
 */
#include "core/fullscreenrule.h"

#include <QTest>

using namespace Qt::StringLiterals;

using FullScreenRule::Verdict;

char *toString(Verdict verdict)
{
    // qstrdup makes a new[] copy, as QtTest releases the text it gets from a toString function
    // with delete[].
    switch (verdict) {
    case Verdict::Enter: return qstrdup("Enter");
    case Verdict::EnterNamingOrigin: return qstrdup("EnterNamingOrigin");
    case Verdict::RefuseHidden: return qstrdup("RefuseHidden");
    case Verdict::Leave: return qstrdup("Leave");
    }
    return qstrdup("?");
}

class TestFullScreenRule : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<bool>("toggleOn");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("requester");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("notice");

        const QString plain = u"按 Esc 退出全屏"_s;
        QTest::newRow("the page itself, shown") << true << false << u"http://game.example:8417/"_s
                                                << Verdict::Enter << plain;
        QTest::newRow("the page itself, hidden: refused")
            << true << true << u"http://game.example:8417/"_s << Verdict::RefuseHidden << QString();
        QTest::newRow("a frame of another site, hidden: refused")
            << true << true << u"http://ads.example/"_s << Verdict::RefuseHidden << QString();
        QTest::newRow("a frame of another site is named")
            << true << false << u"http://ads.example/"_s << Verdict::EnterNamingOrigin
            << u"ads.example 已全屏显示 · 按 Esc 退出全屏"_s;
        QTest::newRow("another port of the same host is another origin")
            << true << false << u"http://game.example:9000/"_s << Verdict::EnterNamingOrigin
            << u"game.example:9000 已全屏显示 · 按 Esc 退出全屏"_s;
        // Only the scheme differs from the page's. The notice shows host and port, not the scheme.
        QTest::newRow("https of the same host is another origin")
            << true << false << u"https://game.example:8417/"_s << Verdict::EnterNamingOrigin
            << u"game.example:8417 已全屏显示 · 按 Esc 退出全屏"_s;
        // An empty URL has no host to name, so the notice speaks of content embedded in the page.
        QTest::newRow("an opaque origin is never the page's")
            << true << false << QString() << Verdict::EnterNamingOrigin
            << u"页面中嵌入的内容 已全屏显示 · 按 Esc 退出全屏"_s;
        // Leaving is settled before the hidden state or the origin counts.
        QTest::newRow("leaving is always taken, hidden too")
            << false << true << u"http://ads.example/"_s << Verdict::Leave << QString();
    }

    void decide()
    {
        QFETCH(bool, toggleOn);
        QFETCH(bool, hidden);
        QFETCH(QString, requester);
        QFETCH(Verdict, verdict);
        QFETCH(QString, notice);

        // Path and query differ from the requester in the first row, which still counts as the
        // page itself: scheme, host and port decide.
        const QUrl page(u"http://game.example:8417/game/?s=1"_s);
        const Verdict decided = FullScreenRule::decide(toggleOn, hidden, QUrl(requester), page);
        QCOMPARE(decided, verdict);
        // Rows for refusing and leaving expect an empty notice, and for them the text is not
        // checked.
        if (!notice.isEmpty())
            QCOMPARE(FullScreenRule::notice(decided, QUrl(requester)), notice);
    }
};

QTEST_APPLESS_MAIN(TestFullScreenRule)
#include "tst_fullscreenrule.moc"
