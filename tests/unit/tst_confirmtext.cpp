/*
 * Checks by table that the word yes passes isConfirmText() in several mixes of case and under
 * three locales, and that near misses fail. Each row carries a text, a locale and the verdict
 * expected, which one short test function compares.
 */
#include "core/confirmtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestConfirmText : public QObject
{
    Q_OBJECT

private slots:
    void confirmText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("accepted");

        const QLocale c = QLocale::c();
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);

        QTest::newRow("YES") << u"YES"_s << c << true;
        QTest::newRow("yes") << u"yes"_s << c << true;
        QTest::newRow("yEs") << u"yEs"_s << c << true;
        QTest::newRow("Yes, Chinese locale") << u"Yes"_s << chinese << true;
        QTest::newRow("YES, Turkish locale (no dotted or dotless i in it)") << u"YES"_s << turkish << true;
        // QString() is a null string as well as an empty one, so this row covers both.
        QTest::newRow("empty") << QString() << c << false;
        QTest::newRow("ye: too short") << u"ye"_s << c << false;
        QTest::newRow("YES!: a fourth character") << u"YES!"_s << c << false;
        QTest::newRow("yess") << u"yess"_s << c << false;
        QTest::newRow("leading blank") << u" yes"_s << c << false;
        QTest::newRow("trailing blank") << u"yes "_s << c << false;
        QTest::newRow("full-width ＹＥＳ") << u"ＹＥＳ"_s << c << false;
        QTest::newRow("Cyrillic look-alikes") << u"\u0443\u0435\u0455"_s << c << false;
        // The text is "no!" rather than "no": with three characters it has the right length, so
        // only its letters can get it refused.
        QTest::newRow("no") << u"no!"_s << c << false;
    }

    void confirmText()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(bool, accepted);

        QCOMPARE(isConfirmText(text, locale), accepted);
    }
};

QTEST_GUILESS_MAIN(TestConfirmText)
#include "tst_confirmtext.moc"
