// The client's pictures on a screen of device pixel ratio 2 (the whole test
// runs scaled, as QT_SCALE_FACTOR=2 does for a player): which form of each
// picture it takes, that the controls show it pixel for pixel and keep their
// sizes in points, that the lettering is sharper than the 1x picture scaled
// up, and that the launcher's outline stays within a point of the artwork's
// at 1, 1.5 and 2.

#include "controls/artworkpicture.h"
#include "controls/skinbutton.h"
#include "controls/titlebar.h"
#include "forms/launcherwindow.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString BackgroundPath = u":/artwork/launcher/background.png"_s;

// How sharp a picture's edges are: the mean width, in device pixels, of its
// strong light/dark steps along pixel rows, each from 10 % to 90 % of the
// step. A hard edge drawn at the screen's density is about one pixel wide; a
// picture scaled up twice spreads the same step over two or more.
struct EdgeWidth
{
    qreal mean = 0;
    int edges = 0;
};

EdgeWidth edgeWidth(const QImage &source, const QRect &region)
{
    constexpr int StrongStep = 80; // of 255 in grey
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    qreal total = 0;
    int edges = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        QList<int> grey;
        for (int x = region.left(); x <= region.right(); ++x)
            grey.append(qGray(image.pixel(x, y)));
        // Runs of samples that keep rising (or keep falling) are one step.
        qsizetype start = 0;
        while (start + 1 < grey.size()) {
            const int direction = grey[start + 1] > grey[start] ? 1 : grey[start + 1] < grey[start] ? -1 : 0;
            qsizetype end = start + 1;
            while (direction != 0 && end + 1 < grey.size()
                   && (grey[end + 1] - grey[end]) * direction > 0)
                ++end;
            const int step = (grey[end] - grey[start]) * direction;
            if (direction != 0 && step >= StrongStep) {
                // Where the run passes 10 % and 90 % of its step, between samples.
                auto crossing = [&](qreal share) {
                    const qreal level = grey[start] * direction + step * share;
                    for (qsizetype i = start; i < end; ++i) {
                        const qreal a = grey[i] * direction;
                        const qreal b = grey[i + 1] * direction;
                        if (b >= level)
                            return qreal(i) + (level - a) / (b - a);
                    }
                    return qreal(end);
                };
                total += crossing(0.9) - crossing(0.1);
                ++edges;
            }
            start = end;
        }
    }
    return { edges > 0 ? total / edges : 0, edges };
}

// A widget's device pixels, as the screen's density shows them.
QImage shown(QWidget &widget)
{
    return widget.grab().toImage();
}

} // namespace

class TestHighDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void pictureForRatio_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<qreal>("expectedRatio");
        QTest::addColumn<QSize>("points");

        const QString single = m_dir.filePath(u"single.png"_s);
        const QSize backgroundPoints(1115, 691);
        QTest::newRow("background at 1: the 1x picture")
                << BackgroundPath << 1.0 << BackgroundPath << 1.0 << backgroundPoints;
        QTest::newRow("background at 1.5: the 2x picture, scaled down by the painter")
                << BackgroundPath << 1.5 << u":/artwork/launcher/background@2x.png"_s << 2.0 << backgroundPoints;
        QTest::newRow("background at 2")
                << BackgroundPath << 2.0 << u":/artwork/launcher/background@2x.png"_s << 2.0 << backgroundPoints;
        QTest::newRow("skin at 2: a .bmp has its @2x form too")
                << u":/artwork/launcher/forum-normal.bmp"_s << 2.0
                << u":/artwork/launcher/forum-normal@2x.bmp"_s << 2.0 << QSize(130, 60);
        QTest::newRow("title tile at 1.25")
                << u":/artwork/game/title-tile.bmp"_s << 1.25
                << u":/artwork/game/title-tile@2x.bmp"_s << 2.0 << QSize(70, 30);
        QTest::newRow("a picture without a 2x form keeps its own at 2")
                << single << 2.0 << single << 1.0 << QSize(8, 4);
        QTest::newRow("a missing picture loads as nothing")
                << m_dir.filePath(u"missing.png"_s) << 2.0 << m_dir.filePath(u"missing.png"_s)
                << 1.0 << QSize();
    }

    void pictureForRatio()
    {
        QFETCH(QString, path);
        QFETCH(qreal, ratio);
        QFETCH(QString, expectedPath);
        QFETCH(qreal, expectedRatio);
        QFETCH(QSize, points);

        QImage single(8, 4, QImage::Format_RGB32);
        single.fill(Qt::red);
        QVERIFY(single.save(m_dir.filePath(u"single.png"_s)));

        QCOMPARE(artworkPathFor(path, ratio), expectedPath);
        const QPixmap pixmap = loadArtwork(path, ratio);
        QCOMPARE(pixmap.isNull(), points.isEmpty());
        if (pixmap.isNull())
            return;
        QCOMPARE(pixmap.devicePixelRatio(), expectedRatio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(points));
        QCOMPARE(pixmap.size(), points * expectedRatio);
    }

    // The screen's density picks the 2x skins; the button keeps its size in
    // points and shows their pixels one for one.
    void skinButtonShowsTheTwiceAsLargePicture_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QSize>("points");
        QTest::newRow("forum link") << u":/artwork/launcher/forum"_s << QSize(130, 60);
        QTest::newRow("launcher close") << u":/artwork/launcher/close"_s << QSize(36, 36);
        QTest::newRow("title bar maximize") << u":/artwork/game/maximize"_s << QSize(30, 30);
    }

    void skinButtonShowsTheTwiceAsLargePicture()
    {
        QFETCH(QString, base);
        QFETCH(QSize, points);

        SkinButton button;
        button.resize(points);
        button.loadSkins(base);
        QCOMPARE(button.skinNormal().devicePixelRatio(), 2.0);
        QCOMPARE(button.skinNormal().deviceIndependentSize(), QSizeF(points));
        QCOMPARE(button.skinOver().size(), points * 2);
        QCOMPARE(button.skinDown().size(), points * 2);

        const QImage seen = shown(button).convertToFormat(QImage::Format_RGB32);
        const QImage picture = QImage(base + u"-normal@2x.bmp"_s).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(seen.size(), points * 2);
        QVERIFY(seen == picture);
    }

    // A lettering or glyph edge of a button at ratio 2, against the same
    // button given its 1x picture (what the client showed before: Qt scales
    // it up). A 1x picture against itself is the row that must not pass.
    void edgesAreSharperThanThe1xPictureScaledUp_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QSize>("points");
        QTest::addColumn<QRectF>("area"); // share of the button measured
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("sharper");

        const QRectF lettering(0.15, 0.3, 0.7, 0.4);
        const QRectF glyph(0.25, 0.25, 0.5, 0.5);
        QTest::newRow("火爆论坛 on the forum button")
                << u":/artwork/launcher/forum"_s << QSize(130, 60) << lettering << true << true;
        QTest::newRow("游戏官网 on the home button")
                << u":/artwork/launcher/home"_s << QSize(130, 60) << lettering << true << true;
        QTest::newRow("the launcher's close cross")
                << u":/artwork/launcher/close"_s << QSize(36, 36) << glyph << true << true;
        QTest::newRow("the title bar's close glyph")
                << u":/artwork/game/close"_s << QSize(30, 30) << glyph << true << true;
        QTest::newRow("the 1x picture is no sharper than itself")
                << u":/artwork/launcher/forum"_s << QSize(130, 60) << lettering << false << false;
    }

    void edgesAreSharperThanThe1xPictureScaledUp()
    {
        QFETCH(QString, base);
        QFETCH(QSize, points);
        QFETCH(QRectF, area);
        QFETCH(bool, dense);
        QFETCH(bool, sharper);

        SkinButton scaledUp;
        scaledUp.resize(points);
        scaledUp.setSkinNormal(QPixmap(base + u"-normal.bmp"_s));
        SkinButton candidate;
        candidate.resize(points);
        if (dense)
            candidate.loadSkins(base);
        else
            candidate.setSkinNormal(QPixmap(base + u"-normal.bmp"_s));

        const QSize device = points * 2;
        const QRect region(qRound(area.x() * device.width()), qRound(area.y() * device.height()),
                           qRound(area.width() * device.width()), qRound(area.height() * device.height()));
        const EdgeWidth before = edgeWidth(shown(scaledUp), region);
        const EdgeWidth after = edgeWidth(shown(candidate), region);
        qInfo("%d edges %.2f device pixels wide; the 1x picture scaled up: %d edges %.2f wide",
              after.edges, after.mean, before.edges, before.mean);
        QVERIFY(before.edges >= 20);
        QVERIFY(after.edges >= 20);
        // A quarter narrower at least: a real gain, not a shade.
        QCOMPARE(after.mean <= 0.75 * before.mean, sharper);
    }

    // The tile's step stays 70 points at ratio 2, its 140 pixels drawn one
    // for one; past 401 tiles the bar keeps its plain colour.
    void titleBarTilesInPoints_data()
    {
        QTest::addColumn<int>("column"); // in points
        QTest::addColumn<bool>("tiled");
        QTest::newRow("first column") << 0 << true;
        QTest::newRow("last column of the first tile") << 69 << true;
        QTest::newRow("first column of the second tile") << 70 << true;
        QTest::newRow("middle of the sixth tile") << 385 << true;
        QTest::newRow("last column of tile 401") << 28069 << true;
        QTest::newRow("past tile 401: plain bar") << 28070 << false;
    }

    void titleBarTilesInPoints()
    {
        QFETCH(int, column);
        QFETCH(bool, tiled);

        if (!m_bar) {
            m_bar = std::make_unique<TitleBar>();
            m_bar->resize(28100, 30);
            m_barImage = shown(*m_bar).convertToFormat(QImage::Format_RGB32);
        }
        const QImage tile = m_bar->tile().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(m_bar->tile().devicePixelRatio(), 2.0);
        QCOMPARE(tile.size(), QSize(140, 60));
        QCOMPARE(m_barImage.size(), QSize(56200, 60));

        // Both device columns of the point.
        const QImage seen = m_barImage.copy(column * 2, 0, 2, 60);
        if (tiled) {
            QVERIFY(seen == tile.copy((column % 70) * 2, 0, 2, 60));
        } else {
            QImage plain(2, 60, QImage::Format_RGB32);
            plain.fill(QColor(0x80, 0x00, 0x00));
            QVERIFY(seen == plain);
        }
    }

    // The window shape is a region of whole points; cut from the picture of
    // the screen's density, every device pixel it shows or hides against the
    // finest outline (the 2x picture's, stretched to the window) lies within
    // a point of that outline. One row shifts the shape by two points, which
    // the check must catch.
    void launcherOutlineWithinAPoint_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<bool>("withinAPoint");
        QTest::newRow("1: shape from the 1x picture") << 1.0 << QPoint() << true;
        QTest::newRow("1.5: shape from the 2x picture") << 1.5 << QPoint() << true;
        QTest::newRow("2: shape from the 2x picture") << 2.0 << QPoint() << true;
        QTest::newRow("2: shape two points to the right is caught") << 2.0 << QPoint(2, 0) << false;
    }

    void launcherOutlineWithinAPoint()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, shift);
        QFETCH(bool, withinAPoint);

        const QSize window = LauncherWindow::ClientSize;
        const QRegion shape =
                LauncherWindow::shapeFor(loadArtwork(BackgroundPath, ratio).toImage(), window, {})
                        .translated(shift);
        QImage inShape(window, QImage::Format_Grayscale8);
        inShape.fill(0);
        for (const QRect &rect : shape)
            QPainter(&inShape).fillRect(rect, Qt::white);

        // The artwork over the window's device pixels.
        const QSize device(qRound(window.width() * ratio), qRound(window.height() * ratio));
        const QImage art = QImage(u":/artwork/launcher/background@2x.png"_s)
                                   .scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        auto opaque = [&](int u, int v) { return qAlpha(art.pixel(u, v)) != 0; };

        const int reach = qCeil(ratio); // one point, in device pixels (a pixel may straddle two)
        qsizetype differing = 0;
        qsizetype beyond = 0;
        for (int v = 0; v < device.height(); ++v) {
            for (int u = 0; u < device.width(); ++u) {
                const bool shows = inShape.pixel(qFloor(u / ratio), qFloor(v / ratio)) != qRgb(0, 0, 0);
                if (shows == opaque(u, v))
                    continue;
                ++differing;
                // Within a point there is artwork that agrees with the shape.
                bool near = false;
                for (int dv = -reach; dv <= reach && !near; ++dv) {
                    for (int du = -reach; du <= reach && !near; ++du) {
                        const int x = u + du;
                        const int y = v + dv;
                        near = x >= 0 && y >= 0 && x < device.width() && y < device.height()
                                && opaque(x, y) == shows;
                    }
                }
                if (!near)
                    ++beyond;
            }
        }
        qInfo("ratio %.1f: %lld of %lld device pixels differ from the artwork, %lld of them beyond a point",
              ratio, qlonglong(differing), qlonglong(device.width()) * device.height(), qlonglong(beyond));
        QCOMPARE(beyond == 0, withinAPoint);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TitleBar> m_bar;
    QImage m_barImage;
};

int main(int argc, char *argv[])
{
    // A screen of device pixel ratio 2 for every widget of the test.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDensity test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdensity.moc"
