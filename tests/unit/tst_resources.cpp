// The pictures compiled into the client, checked through their resource paths
// for what the windows rely on: sizes, encodings, the launcher's cut-out
// outline and the three faces of each skin button; each also in its twice as
// large form for high-density screens, name@2x.ext.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QtEndian>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The picture is 1115 pixels wide at single scale, yet the launcher spreads it over 1134 points.
// pictureArea() needs both numbers to find the pixels under a control. Only the width differs, so
// rows map one to one.
constexpr int PictureWidth = 1115;
constexpr int WindowWidth = 1134;

const QString BackgroundPath = u":/artwork/launcher/background.png"_s;
const QString DenseBackgroundPath = u":/artwork/launcher/background@2x.png"_s;

// Each stem stands for three files, "-normal", "-over" and "-down", and each of those also needs
// its @2x form. A new stem therefore needs six pictures, and its folder prefix decides the size
// pictures_data() expects.
const QStringList SkinStems = {
    u"launcher/close"_s, u"launcher/home"_s,   u"launcher/recharge"_s, u"launcher/service"_s,
    u"launcher/forum"_s, u"game/close"_s,      u"game/maximize"_s,     u"game/minimize"_s,
    u"game/menu"_s,      u"game/restore"_s,
};

// ":/artwork/tray.png" at scale 2 is ":/artwork/tray@2x.png".
QString atScale(const QString &path, int scale)
{
    if (scale == 1)
        return path;
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.left(dot) + u"@%1x"_s.arg(scale) + path.mid(dot);
}

QByteArray readResource(const QString &path)
{
    // A resource that cannot be opened gives the same empty array as an empty one, so callers test
    // for emptiness before they compare contents.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// What the file header says, in words, so a mismatch reads as a sentence.
QString encodingOf(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The length test comes
    // first because the fields below are read straight from the buffer, up to byte 33.
    if (bytes.size() >= 54 && bytes.startsWith("BM")) {
        const quint32 pixelOffset = qFromLittleEndian<quint32>(data + 10);
        const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
        const quint32 compression = qFromLittleEndian<quint32>(data + 30);
        QString text = u"BMP %1-bit"_s.arg(bitsPerPixel);
        if (compression != 0)
            text += u" compressed"_s;
        // Without a palette the pixels start right after the 54 header bytes. Anything that pushes
        // them further back, a longer header included, gets this wording and so fails a comparison
        // with plain "BMP 24-bit".
        if (pixelOffset != 54)
            text += u" with colour table"_s;
        return text;
    }
    // The signature takes 8 bytes and the chunk length 4, so the IHDR name sits at 12. Width and
    // height follow at 16 and 20, depth at 24 and colour type at 25, hence at least 26 bytes.
    if (bytes.size() >= 26 && bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.mid(12, 4) == "IHDR") {
        const int depth = data[24];
        const int colourType = data[25];
        const QString kind = colourType == 2 ? u"RGB"_s
                : colourType == 6            ? u"RGBA"_s
                                             : u"colour type %1"_s.arg(colourType);
        return u"PNG %1-bit %2"_s.arg(depth).arg(kind);
    }
    return u"unknown"_s;
}

// Writes the image with Qt's own encoder into memory, giving the probe known input that does not
// depend on the resources. If the encoder writes nothing, the empty result reads as "unknown" and
// the row fails.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Tally of one pass over a picture. A partly transparent pixel only clears binaryAlpha; it enters
// neither counter, so the two counters need not add up to total.
struct OutlineStats
{
    bool binaryAlpha = true;
    qsizetype transparent = 0;
    qsizetype opaqueAqua = 0;
    qsizetype total = 0;
};

OutlineStats outlineStats(const QImage &source)
{
    // One fixed 32-bit format lets each scan line be read as an array of QRgb, with colours not
    // multiplied by alpha, whatever format the decoder chose.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    OutlineStats stats;
    stats.total = qsizetype(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Alpha is tested before colour, so a fully transparent pixel that happens to hold
            // aqua counts as cut away and not as a stray aqua one.
            if (alpha == 0)
                ++stats.transparent;
            else if (alpha != 255)
                stats.binaryAlpha = false;
            else if ((line[x] & 0xffffff) == 0x00ffff)
                ++stats.opaqueAqua;
        }
    }
    return stats;
}

// A window rectangle of the launcher mapped onto the narrower picture, which
// the window shows stretched to its width, drawn at `scale` pixels a point.
QRect pictureArea(const QRect &windowArea, int scale)
{
    const int width = PictureWidth * scale;
    // The left edge rounds down and the right edge up, so a pixel only partly under the control is
    // checked too. For x 370 to 499 at scale 1, 370 * 1115 / 1134 gives 363, and 500 * 1115 / 1134
    // rounds up to 492, making 491 the last column. The window's right end maps to 1114, still
    // inside the picture.
    const int left = windowArea.left() * width / WindowWidth;
    const int right = ((windowArea.right() + 1) * width + WindowWidth - 1) / WindowWidth - 1;
    // QRect's bottom() is inclusive, so one is added before scaling and taken off after. Rows 104
    // to 163 become 208 to 327 at scale 2; scaling 163 directly would lose the last row.
    return QRect(QPoint(left, windowArea.top() * scale),
                 QPoint(right, (windowArea.bottom() + 1) * scale - 1));
}

// The first pixel in the area that is not fully opaque, if any.
std::optional<QPoint> firstSeeThrough(const QImage &image, const QRect &area)
{
    // Scans row by row with both ends inclusive. The area must lie inside the image, since pixel()
    // needs valid coordinates; opaqueUnderControls() checks that before calling.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

// Qt Test pairs each slot with its _data slot and runs it once per row, so a bad picture fails
// under its own row name while the other rows still run.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void encodingProbe_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QImage rgb(4, 4, QImage::Format_RGB32);
        rgb.fill(Qt::darkRed);
        QImage rgba(4, 4, QImage::Format_ARGB32);
        rgba.fill(Qt::transparent);
        QImage indexed(4, 4, QImage::Format_Indexed8);
        // Qt's BMP writer stores palettes of up to 16 colours as 4-bit. With 32 entries the file
        // stays 8-bit, as the row expects.
        QList<QRgb> palette;
        for (int i = 0; i < 32; ++i)
            palette << qRgb(i * 8, 0, 0);
        indexed.setColorTable(palette);
        indexed.fill(1);
        QImage deep(4, 4, QImage::Format_RGBA64);
        deep.fill(Qt::transparent);

        QTest::newRow("24-bit BMP") << encoded(rgb.convertToFormat(QImage::Format_RGB888), "BMP")
                                    << u"BMP 24-bit"_s;
        QTest::newRow("palette BMP is told apart")
                << encoded(indexed, "BMP") << u"BMP 8-bit with colour table"_s;
        QTest::newRow("RGB PNG") << encoded(rgb, "PNG") << u"PNG 8-bit RGB"_s;
        QTest::newRow("RGBA PNG") << encoded(rgba, "PNG") << u"PNG 8-bit RGBA"_s;
        QTest::newRow("16-bit PNG is told apart") << encoded(deep, "PNG") << u"PNG 16-bit RGBA"_s;
        // Two bytes carry the BMP signature but no header, so this row shows that the length test
        // rejects short input before any field is read.
        QTest::newRow("not a picture") << QByteArray("BM") << u"unknown"_s;
    }

    // The probe that the resource checks below trust.
    void encodingProbe()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(encodingOf(bytes), expected);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("encoding");

        // Each picture and its twice-as-large form, in the same encoding.
        auto row = [](const QString &path, QSize size, const QString &encoding) {
            QTest::newRow(qPrintable(path)) << path << size << encoding;
            // The dense file must measure exactly double, so a 36x36 button needs 72x72. Each call
            // adds two rows.
            const QString dense = atScale(path, 2);
            QTest::newRow(qPrintable(dense)) << dense << size * 2 << encoding;
        };
        row(BackgroundPath, QSize(1115, 691), u"PNG 8-bit RGBA"_s);
        for (const QString &stem : SkinStems) {
            // The launcher's close button is matched by its full stem first, because the prefix
            // test after it would give it 130x60. "game/close" matches neither and gets 30x30.
            const QSize size = stem == u"launcher/close"_s ? QSize(36, 36)
                    : stem.startsWith(u"launcher/"_s)      ? QSize(130, 60)
                                                           : QSize(30, 30);
            for (const char *state : { "normal", "over", "down" })
                row(u":/artwork/%1-%2.bmp"_s.arg(stem, QLatin1StringView(state)), size, u"BMP 24-bit"_s);
        }
        row(u":/artwork/game/title-logo.png"_s, QSize(148, 30), u"PNG 8-bit RGB"_s);
        row(u":/artwork/game/title-strip.png"_s, QSize(9, 30), u"PNG 8-bit RGB"_s);
        row(u":/artwork/game/title-tile.bmp"_s, QSize(70, 30), u"BMP 24-bit"_s);
        row(u":/artwork/tray.png"_s, QSize(16, 16), u"PNG 8-bit RGBA"_s);
        row(u":/artwork/icon-48.png"_s, QSize(48, 48), u"PNG 8-bit RGBA"_s);
        row(u":/artwork/icon-32.png"_s, QSize(32, 32), u"PNG 8-bit RGBA"_s);
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(QString, encoding);

        const QByteArray bytes = readResource(path);
        // Tested before the encoding, so that a missing file is reported as missing and not as an
        // "unknown" format.
        QVERIFY2(!bytes.isEmpty(), "not compiled into the resources");
        QCOMPARE(encodingOf(bytes), encoding);

        // The probe reads only the header; decoding shows that the rest of the file is usable and
        // that the real size and alpha agree with it.
        const QImage image = QImage::fromData(bytes);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        QCOMPARE(image.hasAlphaChannel(), encoding.endsWith(u"RGBA"_s));
    }

    void launcherOutline_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("binaryAlpha");
        QTest::addColumn<bool>("aboutAFifthCut");
        QTest::addColumn<bool>("freeOfAqua");

        const QImage background(BackgroundPath);
        QTest::newRow("committed background") << background << true << true << true;
        QTest::newRow("committed background at 2x") << QImage(DenseBackgroundPath) << true << true << true;

        // Each flaw planted in a copy, so that only its own check trips.
        QImage halfAlpha = background.convertToFormat(QImage::Format_ARGB32);
        // This pixel lies where the lobby browser sits, an opaque part of the picture. One pixel
        // in 770,465 does not noticeably move the transparent share, so that check still passes.
        halfAlpha.setPixel(600, 300, qRgba(20, 10, 5, 128));
        QTest::newRow("one half-transparent pixel") << halfAlpha << false << true << true;

        QImage aqua = background.convertToFormat(QImage::Format_ARGB32);
        aqua.setPixel(600, 300, qRgba(0, 255, 255, 255));
        QTest::newRow("one opaque aqua pixel") << aqua << true << true << false;

        QImage solid(background.size(), QImage::Format_ARGB32);
        solid.fill(qRgba(20, 10, 5, 255));
        QTest::newRow("nothing cut away") << solid << true << false << true;
    }

    // The launcher cuts its window from this picture with aqua as the
    // see-through colour: no half-transparent edge, no aqua inside.
    void launcherOutline()
    {
        QFETCH(QImage, image);
        QFETCH(bool, binaryAlpha);
        QFETCH(bool, aboutAFifthCut);
        QFETCH(bool, freeOfAqua);

        // Also keeps the division below sound: a null image has no pixels, and total would be 0.
        QVERIFY(!image.isNull());
        const OutlineStats stats = outlineStats(image);
        const double share = double(stats.transparent) / double(stats.total);
        QCOMPARE(stats.binaryAlpha, binaryAlpha);
        // Each result is compared with the row's expectation, so a planted flaw passes only if its
        // check notices it. Both limits count as inside the range.
        QCOMPARE(share >= 0.15 && share <= 0.25, aboutAFifthCut);
        QCOMPARE(stats.opaqueAqua == 0, freeOfAqua);
    }

    void opaqueUnderControls_data()
    {
        QTest::addColumn<QRect>("windowArea");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("opaque");

        auto row = [](const char *name, QRect windowArea, bool opaque) {
            QTest::newRow(name) << windowArea << 1 << opaque;
            QTest::addRow("%s, at 2x", name) << windowArea << 2 << opaque;
        };
        row("lobby browser", QRect(370, 195, 675, 360), true);
        row("official-site button", QRect(370, 104, 130, 60), true);
        row("recharge button", QRect(500, 104, 130, 60), true);
        row("service button", QRect(785, 104, 130, 60), true);
        row("forum button", QRect(915, 104, 130, 60), true);
        row("close button", QRect(1050, 60, 36, 36), true);
        // The corner rows prove that the scan can find a hole at all. They need just one
        // see-through pixel, not a fully empty area.
        row("top-left corner is cut away", QRect(0, 0, 20, 20), false);
        row("bottom-right corner is cut away", QRect(1110, 680, 24, 11), false);
    }

    // The window shape comes from the picture; the controls must sit on it.
    void opaqueUnderControls()
    {
        QFETCH(QRect, windowArea);
        QFETCH(int, scale);
        QFETCH(bool, opaque);

        const QImage background =
                QImage(atScale(BackgroundPath, scale)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!background.isNull());
        const QRect area = pictureArea(windowArea, scale);
        QVERIFY(background.rect().contains(area));
        const std::optional<QPoint> hole = firstSeeThrough(background, area);
        // An unexpected hole is reported with its place in the picture's own pixels. The
        // comparison below then mainly serves the corner rows, which fail when no hole turns up.
        if (opaque && hole)
            QFAIL(qPrintable(u"see-through at %1,%2"_s.arg(hole->x()).arg(hole->y())));
        QCOMPARE(!hole.has_value(), opaque);
    }

    void skinFaces_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("scale");
        for (const QString &stem : SkinStems) {
            QTest::newRow(qPrintable(stem)) << stem << 1;
            QTest::addRow("%s at 2x", qPrintable(stem)) << stem << 2;
        }
    }

    // Pressing shows the resting face; only hovering changes the look.
    void skinFaces()
    {
        QFETCH(QString, stem);
        QFETCH(int, scale);
        const QString base = u":/artwork/"_s + stem;
        const QByteArray normalBytes = readResource(atScale(base + u"-normal.bmp"_s, scale));
        const QByteArray downBytes = readResource(atScale(base + u"-down.bmp"_s, scale));
        // Two missing files would both read as empty and compare equal, so presence is checked
        // first.
        QVERIFY(!normalBytes.isEmpty());
        // Compares whole files and not just pixels: the pressed face must be a byte-for-byte copy
        // of the resting one.
        QCOMPARE(downBytes, normalBytes);

        const QImage normal = QImage::fromData(normalBytes);
        const QImage over(atScale(base + u"-over.bmp"_s, scale));
        QVERIFY(!over.isNull());
        // Images of different sizes are unequal anyway, so equal sizes are needed for the next
        // check to mean that the pixels differ.
        QCOMPARE(over.size(), normal.size());
        QVERIFY(over != normal);
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
