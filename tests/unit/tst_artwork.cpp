// The artwork generator's output against the pictures committed under
// resources/: drawing code changed without regenerating the pictures, or a
// picture edited by hand, fails here with the file and the place it differs.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Committed = QStringLiteral(QUELVARD_RESOURCES_DIR);

// Files under root, as paths relative to base.
QStringList filesUnder(const QString &root, const QDir &base)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

QString hexColour(QRgb pixel)
{
    return u"#%1"_s.arg(pixel, 8, 16, QLatin1Char('0'));
}

// Every picture in the file; an icon file holds several.
QList<QImage> decodeAll(const QString &path)
{
    QList<QImage> images;
    QImageReader reader(path);
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        images << reader.read();
    }
    return images;
}

// Where two pictures differ, in words; nothing when they are the same. The
// decoded formats are compared too: they tell an RGB file from an RGBA one.
std::optional<QString> pixelDifference(const QImage &drawn, const QImage &committed)
{
    if (drawn.isNull())
        return u"the drawn file does not decode"_s;
    if (committed.isNull())
        return u"the committed file does not decode"_s;
    if (drawn.size() != committed.size())
        return u"size %1x%2, committed %3x%4"_s.arg(drawn.width()).arg(drawn.height())
                .arg(committed.width()).arg(committed.height());
    if (drawn.format() != committed.format())
        return u"decodes as format %1, committed as %2"_s.arg(int(drawn.format()))
                .arg(int(committed.format()));

    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = committed.convertToFormat(QImage::Format_ARGB32);
    QRect area;
    qsizetype count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] == lb[x])
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
            area |= QRect(x, y, 1, 1);
        }
    }
    if (count == 0)
        return std::nullopt;
    return u"%1 pixels differ within x %2..%3, y %4..%5; first at (%6, %7): "_s
                   u"drawn %8, committed %9"_s
            .arg(count).arg(area.left()).arg(area.right()).arg(area.top()).arg(area.bottom())
            .arg(first.x()).arg(first.y())
            .arg(hexColour(a.pixel(first)), hexColour(b.pixel(first)));
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_output.isValid());
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        generator.start(QStringLiteral(ARTWORK_GENERATOR),
                        { m_output.filePath(u"artwork"_s), m_output.filePath(u"windows"_s) });
        QVERIFY2(generator.waitForStarted(-1), qPrintable(generator.errorString()));
        generator.waitForFinished(-1);
        QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
        QCOMPARE(generator.exitCode(), 0);
        m_drawn = filesUnder(m_output.path(), QDir(m_output.path()));
        QVERIFY(!m_drawn.isEmpty());
    }

    // A committed picture the generator no longer draws would go stale unseen.
    void everyCommittedPictureIsDrawn()
    {
        QStringList notDrawn;
        const QDir base(Committed);
        for (const QString &file : filesUnder(base.filePath(u"artwork"_s), base)) {
            if (!m_drawn.contains(file))
                notDrawn << file;
        }
        QVERIFY2(notDrawn.isEmpty(), qPrintable(u"not drawn: "_s + notDrawn.join(u", "_s)));
    }

    // High-density screens show name@2x.ext, drawn at twice the size; a
    // picture without it would quietly stay soft there.
    void everyPictureHasItsTwiceAsLargeForm_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : std::as_const(m_drawn)) {
            if (file.startsWith(u"artwork/"_s) && !file.contains(u"@2x."_s))
                QTest::newRow(qPrintable(file)) << file;
        }
    }

    void everyPictureHasItsTwiceAsLargeForm()
    {
        QFETCH(QString, file);
        const qsizetype dot = file.lastIndexOf(u'.');
        const QString dense = file.left(dot) + u"@2x"_s + file.mid(dot);
        QVERIFY2(m_drawn.contains(dense), qPrintable(dense + u" is not drawn"_s));
        const QImage single(m_output.filePath(file));
        const QImage doubled(m_output.filePath(dense));
        QVERIFY(!single.isNull());
        QCOMPARE(doubled.size(), single.size() * 2);
        QCOMPARE(doubled.format(), single.format());
    }

    void drawnMatchesCommitted_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : std::as_const(m_drawn))
            QTest::newRow(qPrintable(file)) << file;
    }

    void drawnMatchesCommitted()
    {
        QFETCH(QString, file);
        const QString drawnPath = m_output.filePath(file);
        const QString committedPath = QDir(Committed).filePath(file);
        QVERIFY2(QFileInfo::exists(committedPath), "drawn but not committed");

        const QList<QImage> drawn = decodeAll(drawnPath);
        const QList<QImage> committed = decodeAll(committedPath);
        QCOMPARE(drawn.size(), committed.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const std::optional<QString> difference = pixelDifference(drawn.at(i), committed.at(i));
            const QString where = u"picture %1: %2"_s.arg(i).arg(difference.value_or(QString()));
            QVERIFY2(!difference, qPrintable(where));
        }

        // PNG bytes depend on the zlib that compressed them; BMP and ICO are
        // uncompressed, so their bytes also pin the headers and the icon mask.
        if (file.endsWith(u".png"_s))
            return;
        QFile a(drawnPath);
        QFile b(committedPath);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray drawnBytes = a.readAll();
        const QByteArray committedBytes = b.readAll();
        qsizetype at = 0;
        while (at < drawnBytes.size() && at < committedBytes.size()
               && drawnBytes[at] == committedBytes[at])
            ++at;
        const QString where = u"same pixels, but the bytes differ from offset %1 "_s
                                  u"(%2 drawn, %3 committed)"_s;
        QVERIFY2(drawnBytes == committedBytes,
                 qPrintable(where.arg(at).arg(drawnBytes.size()).arg(committedBytes.size())));
    }

private:
    QTemporaryDir m_output;
    QStringList m_drawn;
};

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
