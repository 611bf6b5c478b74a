/*
 * Checks which pairs of container and codec are in the list that unplayableMedia() gives for a
 * major and minor version. Each row names one pair and whether the list must hold it, so a pair
 * that is absent counts as playable.
 */
#include "core/mediatypes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMediaTypes : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("refused");
        QTest::newRow("6.4: Ogg Vorbis") << 6 << 4 << u"audio/ogg"_s << u"vorbis"_s << true;
        // A container without a codec is looked up as a pair of its own, so the list needs an
        // entry for it beside the Vorbis one.
        QTest::newRow("6.4: Ogg named alone") << 6 << 4 << u"audio/ogg"_s << QString() << true;
        QTest::newRow("6.4: application/ogg Vorbis") << 6 << 4 << u"application/ogg"_s << u"vorbis"_s << true;
        QTest::newRow("6.4: Ogg video with Vorbis") << 6 << 4 << u"video/ogg"_s << u"vorbis"_s << true;
        QTest::newRow("6.4: Ogg Opus plays") << 6 << 4 << u"audio/ogg"_s << u"opus"_s << false;
        QTest::newRow("6.4: WebM Vorbis plays") << 6 << 4 << u"audio/webm"_s << u"vorbis"_s << false;
        QTest::newRow("6.4: MP3 plays") << 6 << 4 << u"audio/mpeg"_s << QString() << false;
        QTest::newRow("6.7, not tried: as 6.4") << 6 << 7 << u"audio/ogg"_s << u"vorbis"_s << true;
        QTest::newRow("6.8: Ogg Vorbis plays") << 6 << 8 << u"audio/ogg"_s << u"vorbis"_s << false;
        QTest::newRow("6.8: Ogg named alone plays") << 6 << 8 << u"audio/ogg"_s << QString() << false;
        // The minor number is lower than in the refused 6.4 rows, so a check of the minor number
        // alone would get this row wrong.
        QTest::newRow("7.0: Ogg Vorbis plays") << 7 << 0 << u"audio/ogg"_s << u"vorbis"_s << false;
    }

    void refused()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, container);
        QFETCH(QString, codec);
        QFETCH(bool, refused);
        QCOMPARE(unplayableMedia(major, minor).contains(UnplayableMedia{container, codec}), refused);
    }
};

QTEST_APPLESS_MAIN(TestMediaTypes)
#include "tst_mediatypes.moc"
