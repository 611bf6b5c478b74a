// The artwork generator's output against the pictures committed under
// resources/: drawing code changed without regenerating the pictures, or a
// picture edited by hand, fails here with the file and the place it differs.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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

// The sizes a scalable picture is compared at: the size it is drawn for,
// and one large enough that a desktop's biggest icon shows its detail.
constexpr int ScalableSizes[] = { 48, 256 };

// An SVG file drawn by Qt Svg at `size` pixels square: what a desktop shows.
QImage renderSvg(const QString &path, int size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Every picture in the file; an icon file holds several, a scalable one is
// drawn at each size of ScalableSizes.
QList<QImage> decodeAll(const QString &path)
{
    QList<QImage> images;
    if (path.endsWith(u".svg"_s)) {
        for (const int size : ScalableSizes)
            images << renderSvg(path, size);
        return images;
    }
    QImageReader reader(path);
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        images << reader.read();
    }
    return images;
}

// Drawing from one source may still round an anti-aliased edge pixel one
// step apart from one processor to another (the raster engine picks its
// blending routines by the processor's features). So a picture may differ by
// one step in any channel of its premultiplied value (as drawn and as shown)
// on at most this many pixels. None drifted from SSE2 alone up to AVX-512;
// the straight-alpha rounding the generator no longer leaves to Qt moved 5
// pixels of one picture. 8 is headroom for edge pixels on a rounding
// boundary, while a shape moved by one pixel changed 29 and more, by many
// steps.
constexpr qsizetype ToleratedPixels = 8;

int largestStep(QRgb a, QRgb b)
{
    const QRgb pa = qPremultiply(a);
    const QRgb pb = qPremultiply(b);
    return qMax(qMax(qAbs(qRed(pa) - qRed(pb)), qAbs(qGreen(pa) - qGreen(pb))),
                qMax(qAbs(qBlue(pa) - qBlue(pb)), qAbs(qAlpha(pa) - qAlpha(pb))));
}

// Where two pictures differ beyond the tolerance, in words; nothing when they
// are within it. The decoded formats are compared too: they tell an RGB file
// from an RGBA one.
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
    QPoint worst;
    int worstStep = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int step = largestStep(la[x], lb[x]);
            if (step == 0)
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
            if (step > worstStep) {
                worstStep = step;
                worst = QPoint(x, y);
            }
            area |= QRect(x, y, 1, 1);
        }
    }
    if (worstStep <= 1 && count <= ToleratedPixels)
        return std::nullopt;
    return u"%1 pixels differ within x %2..%3, y %4..%5, by up to %6 steps (tolerated: "_s
                   u"one step on %7 pixels); first at (%8, %9): drawn %10, committed %11; "_s
                   u"largest at (%12, %13): drawn %14, committed %15"_s
            .arg(count).arg(area.left()).arg(area.right()).arg(area.top()).arg(area.bottom())
            .arg(worstStep).arg(ToleratedPixels).arg(first.x()).arg(first.y())
            .arg(hexColour(a.pixel(first)), hexColour(b.pixel(first)))
            .arg(worst.x()).arg(worst.y())
            .arg(hexColour(a.pixel(worst)), hexColour(b.pixel(worst)));
}

// The scalable icon and the PNG icons are one drawing through two painters
// (Qt Svg's and the raster engine's), which round the anti-aliased edges and
// the gradients a few steps apart: 19 of 2304 pixels at 48 px, 30 of 9216 at
// 96 px, by 4 steps at most. Allowed: 8 steps on 2 % of the pixels. A shape
// moved by one pixel changes edges by far more steps.
constexpr int ToleratedDrawingSteps = 8;
constexpr qsizetype ToleratedDrawingPercent = 2;

std::optional<QString> drawingDifference(const QImage &drawn, const QImage &committed)
{
    if (drawn.isNull() || committed.isNull() || drawn.size() != committed.size())
        return u"sizes %1x%2 and %3x%4"_s.arg(drawn.width()).arg(drawn.height())
                .arg(committed.width()).arg(committed.height());
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = committed.convertToFormat(QImage::Format_ARGB32);
    qsizetype count = 0;
    int worstStep = 0;
    QPoint worst;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int step = largestStep(a.pixel(x, y), b.pixel(x, y));
            count += step > 0;
            if (step > worstStep) {
                worstStep = step;
                worst = QPoint(x, y);
            }
        }
    }
    const qsizetype allowed = qsizetype(a.width()) * a.height() * ToleratedDrawingPercent / 100;
    if (worstStep <= ToleratedDrawingSteps && count <= allowed)
        return std::nullopt;
    return u"%1 pixels differ (tolerated: %2), by up to %3 steps (tolerated: %4) at (%5, %6)"_s
            .arg(count).arg(allowed).arg(worstStep).arg(ToleratedDrawingSteps)
            .arg(worst.x()).arg(worst.y());
}

quint32 littleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The file with its colour values zeroed: what is left (headers, the icon
// directory, the icon masks, row padding) must match byte for byte, while the
// colours are compared decoded, with the tolerance. Nothing when the file is
// not a BMP or an ICO laid out as the generator writes them.
std::optional<QByteArray> withoutColours(const QByteArray &file)
{
    QByteArray rest = file;
    auto blank = [&rest](qsizetype from, qsizetype length) {
        if (from < 0 || length < 0 || from + length > rest.size())
            return false;
        std::fill_n(rest.begin() + from, length, '\0');
        return true;
    };
    auto has = [&file](qsizetype at, int size) { return at >= 0 && at + size <= file.size(); };
    if (file.startsWith("BM") && has(28, 2)) {
        const qsizetype pixels = littleEndian(file, 10, 4);
        const qint64 width = littleEndian(file, 18, 4);
        const qint64 height = qAbs(qint32(littleEndian(file, 22, 4)));
        const int bits = int(littleEndian(file, 28, 2));
        const qint64 stride = (width * bits + 31) / 32 * 4;
        for (qint64 row = 0; row < height; ++row) {
            if (!blank(pixels + row * stride, width * bits / 8))
                return std::nullopt;
        }
        return rest;
    }
    if (!has(0, 6) || littleEndian(file, 0, 2) != 0 || littleEndian(file, 2, 2) != 1)
        return std::nullopt;
    const int count = int(littleEndian(file, 4, 2));
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (!has(entry, 16))
            return std::nullopt;
        const qsizetype dib = littleEndian(file, entry + 12, 4);
        if (!has(dib, 16))
            return std::nullopt;
        const qint64 header = littleEndian(file, dib, 4);
        const qint64 width = littleEndian(file, dib + 4, 4);
        const qint64 height = littleEndian(file, dib + 8, 4) / 2;
        const int bits = int(littleEndian(file, dib + 14, 2));
        if (!blank(dib + header, width * height * bits / 8))
            return std::nullopt;
    }
    return rest;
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

    // The launcher's window takes its outline from the background's opaque
    // pixels: anything drawn up to its left or right side is cut straight
    // there (the disc behind the figure was, on the left). The crest's tip
    // and the ground meet the top and the bottom by design.
    void launcherArtworkStaysInsideItsPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("1x") << u"artwork/launcher/background.png"_s;
        QTest::newRow("2x") << u"artwork/launcher/background@2x.png"_s;
    }

    void launcherArtworkStaysInsideItsPicture()
    {
        QFETCH(QString, file);
        const QImage picture(m_output.filePath(file));
        QVERIFY(!picture.isNull());
        QStringList touching;
        const int w = picture.width();
        const int h = picture.height();
        const auto count = [&](const QString &side, QPoint from, QPoint step, int length) {
            int opaque = 0;
            for (int i = 0; i < length; ++i)
                opaque += qAlpha(picture.pixel(from + step * i)) > 0;
            if (opaque > 0)
                touching << u"%1 side: %2 pixels"_s.arg(side).arg(opaque);
        };
        count(u"left"_s, {0, 0}, {0, 1}, h);
        count(u"right"_s, {w - 1, 0}, {0, 1}, h);
        QVERIFY2(touching.isEmpty(), qPrintable(touching.join(u"; "_s)));
    }

    // High-density screens show name@2x.ext, drawn at twice the size; a
    // picture without it would quietly stay soft there.
    void everyPictureHasItsTwiceAsLargeForm_data()
    {
        QTest::addColumn<QString>("file");
        // A scalable picture has no density of its own.
        for (const QString &file : std::as_const(m_drawn)) {
            if (file.startsWith(u"artwork/"_s) && !file.contains(u"@2x."_s)
                && !file.endsWith(u".svg"_s))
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

    // The comparison's bound: rounding drift passes, a change to the drawing
    // does not, however small.
    void comparisonTolerance_data()
    {
        QTest::addColumn<QImage>("drawn");
        QTest::addColumn<QImage>("committed");
        QTest::addColumn<bool>("passes");

        auto disc = [](int left) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(qRgb(0x20, 0x40, 0x60));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xdc, 0xab, 0x55));
            p.drawEllipse(QRectF(left + 0.5, 8.5, 15, 15));
            return image;
        };
        // `step` added to the green of the first `pixels` pixels of the top row.
        auto stepped = [&disc](qsizetype pixels, int step) {
            QImage image = disc(8);
            for (int x = 0; x < pixels; ++x) {
                const QRgb c = image.pixel(x, 0);
                image.setPixel(x, 0, qRgb(qRed(c), qGreen(c) + step, qBlue(c)));
            }
            return image;
        };
        // A faint pixel one premultiplied step apart is 16 steps apart stored.
        auto faint = [&disc](int green) {
            QImage image = disc(8);
            image.setPixel(0, 31, qUnpremultiply(qRgba(0, green, 0, 16)));
            return image;
        };
        const QImage committed = disc(8);
        QTest::newRow("identical") << disc(8) << committed << true;
        QTest::newRow("one step on the tolerated pixels")
                << stepped(ToleratedPixels, 1) << committed << true;
        QTest::newRow("one premultiplied step on a faint pixel") << faint(9) << faint(8) << true;
        QTest::newRow("one step on one pixel more") << stepped(ToleratedPixels + 1, 1)
                                                    << committed << false;
        QTest::newRow("two steps on one pixel") << stepped(1, 2) << committed << false;
        QTest::newRow("shape moved by a pixel") << disc(9) << committed << false;
    }

    void comparisonTolerance()
    {
        QFETCH(QImage, drawn);
        QFETCH(QImage, committed);
        QFETCH(bool, passes);
        const std::optional<QString> difference = pixelDifference(drawn, committed);
        QVERIFY2(difference.has_value() != passes,
                 qPrintable(difference.value_or(u"no difference found"_s)));
    }

    // The byte check leaves the colour values to the comparison above and
    // still sees a change anywhere else: the headers, the icon's mask.
    void byteCheckSeesAllButTheColours_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qsizetype>("colourByte");
        QTest::addColumn<qsizetype>("otherByte");
        // A 48 x 48 icon's colours start after the directory of two entries
        // and its 40-byte header; its mask follows them, 8 x 48 bytes.
        const qsizetype iconColours = 6 + 2 * 16 + 40;
        QTest::newRow("icon: a colour, the mask")
                << u"windows/quelvard.ico"_s << iconColours + 5 << iconColours + 48 * 48 * 4 + 5;
        QTest::newRow("bitmap: a colour, the header")
                << u"artwork/launcher/close-normal.bmp"_s << qsizetype(54 + 5) << qsizetype(18);
    }

    void byteCheckSeesAllButTheColours()
    {
        QFETCH(QString, file);
        QFETCH(qsizetype, colourByte);
        QFETCH(qsizetype, otherByte);
        QFile f(m_output.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::optional<QByteArray> rest = withoutColours(bytes);
        QVERIFY2(rest, "not understood");
        QByteArray changed = bytes;
        changed[colourByte] = char(changed[colourByte] ^ 1);
        QCOMPARE(withoutColours(changed), rest);
        changed = bytes;
        changed[otherByte] = char(changed[otherByte] ^ 1);
        QVERIFY(withoutColours(changed) != rest);
    }

    // The desktop shows the SVG at sizes where the PNGs are missing: it must
    // be the same emblem, not a drawing of its own that drifts apart.
    void scalableIconIsTheIconsDrawing_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("png");
        QTest::addColumn<QPointF>("moved");
        QTest::addColumn<bool>("passes");
        QTest::newRow("48 px, icon-48.png") << 48 << u"icon-48.png"_s << QPointF() << true;
        QTest::newRow("96 px, icon-48@2x.png") << 96 << u"icon-48@2x.png"_s << QPointF() << true;
        QTest::newRow("moved by a pixel") << 48 << u"icon-48.png"_s << QPointF(1, 0) << false;
    }

    void scalableIconIsTheIconsDrawing()
    {
        QFETCH(int, size);
        QFETCH(QString, png);
        QFETCH(QPointF, moved);
        QFETCH(bool, passes);
        QSvgRenderer renderer(QDir(Committed).filePath(u"artwork/icon.svg"_s));
        QVERIFY(renderer.isValid());
        QImage svg(size, size, QImage::Format_ARGB32_Premultiplied);
        svg.fill(Qt::transparent);
        QPainter p(&svg);
        p.translate(moved);
        renderer.render(&p, QRectF(0, 0, size, size));
        p.end();
        const QImage committed(QDir(Committed).filePath(u"artwork/"_s + png));
        const std::optional<QString> difference = drawingDifference(svg, committed);
        QVERIFY2(difference.has_value() != passes,
                 qPrintable(difference.value_or(u"no difference found"_s)));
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

        // PNG bytes depend on the zlib that compressed them, SVG text on the
        // Qt that wrote it; BMP and ICO are uncompressed, so their bytes also
        // pin the headers and the icon mask.
        if (file.endsWith(u".png"_s) || file.endsWith(u".svg"_s))
            return;
        QFile a(drawnPath);
        QFile b(committedPath);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> drawnRest = withoutColours(a.readAll());
        const std::optional<QByteArray> committedRest = withoutColours(b.readAll());
        QVERIFY2(drawnRest, "the drawn file is not laid out as a BMP or an ICO");
        QVERIFY2(committedRest, "the committed file is not laid out as a BMP or an ICO");
        qsizetype at = 0;
        while (at < drawnRest->size() && at < committedRest->size()
               && drawnRest->at(at) == committedRest->at(at))
            ++at;
        const QString where = u"same pixels, but the bytes outside the colour values differ "_s
                                  u"from offset %1 (%2 drawn, %3 committed)"_s;
        QVERIFY2(*drawnRest == *committedRest,
                 qPrintable(where.arg(at).arg(drawnRest->size()).arg(committedRest->size())));
    }

private:
    QTemporaryDir m_output;
    QStringList m_drawn;
};

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
