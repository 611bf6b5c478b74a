/*
 * Checks that isStandardsMode() accepts the compatMode text "CSS1Compat" in whatever letter case
 * and rejects quirks mode and an empty text.
 */
#include "core/pagerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPageRules : public QObject
{
    Q_OBJECT

private slots:
    void standardsMode_data()
    {
        QTest::addColumn<QString>("compatMode");
        QTest::addColumn<bool>("standards");
        QTest::newRow("CSS1Compat") << u"CSS1Compat"_s << true;
        QTest::newRow("lower case") << u"css1compat"_s << true;
        QTest::newRow("upper case") << u"CSS1COMPAT"_s << true;
        QTest::newRow("BackCompat (quirks)") << u"BackCompat"_s << false;
        QTest::newRow("empty (no document)") << QString() << false;
        // The whole text has to match: ignoring case does not extend to trimming blanks, so one
        // extra character already means not standards mode.
        QTest::newRow("trailing blank") << u"CSS1Compat "_s << false;
    }

    void standardsMode()
    {
        QFETCH(QString, compatMode);
        QFETCH(bool, standards);
        QCOMPARE(isStandardsMode(compatMode), standards);
    }
};

QTEST_APPLESS_MAIN(TestPageRules)
#include "tst_pagerules.moc"
