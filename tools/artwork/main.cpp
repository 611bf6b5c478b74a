// Draws every picture and icon of the client from code, so the artwork can be
// changed, reviewed and reproduced like any other source.
//
//   artwork-generator <artwork-dir> [<windows-dir>]
//
// writes the pictures into <artwork-dir> (resources/artwork), each also at
// twice the size as name@2x.ext, and the Windows icon into <windows-dir>
// (default: <artwork-dir>/../windows), and the scalable icon as icon.svg in
// <artwork-dir>. The lettering comes from fonts bundled
// with the generator, so the output is the same on every system.

#include "icons.h"
#include "launcher.h"
#include "lettering.h"
#include "output.h"
#include "titlebar.h"

#include <QDir>
#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace artwork;

namespace {

// "launcher/close-normal.bmp" at scale 2 is "launcher/close-normal@2x.bmp":
// the name Qt's high-density lookup expects.
QString atScale(const QString &file, int scale)
{
    if (scale == 1)
        return file;
    const qsizetype dot = file.lastIndexOf(u'.');
    return file.left(dot) + u"@%1x"_s.arg(scale) + file.mid(dot);
}

// Every picture at one density; the Windows icon only once, at scale 1.
void generate(const QDir &artwork, int scale)
{
    auto path = [&](const QString &file) { return artwork.filePath(atScale(file, scale)); };

    const QImage background = launcherBackground(scale);
    savePngRgba(background, path(u"launcher/background.png"_s));

    auto saveSkins = [&](const QString &stem, const std::function<QImage(bool)> &draw) {
        const QImage normal = draw(false);
        saveBmp(normal, path(stem + u"-normal.bmp"_s));
        saveBmp(draw(true), path(stem + u"-over.bmp"_s));
        // Pressing shows the resting face.
        saveBmp(normal, path(stem + u"-down.bmp"_s));
    };

    const LauncherLayout l;
    const QImage underClose = backgroundUnder(background, l.close, QSize(36, 36));
    saveSkins(u"launcher/close"_s, [&](bool hover) { return closeButton(underClose, hover); });

    const std::array<std::pair<QString, QString>, 4> links = {
        std::pair(u"home"_s, u"游戏官网"_s), std::pair(u"recharge"_s, u"快速充值"_s),
        std::pair(u"service"_s, u"客服中心"_s), std::pair(u"forum"_s, u"火爆论坛"_s)
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        const QImage under = backgroundUnder(background, l.links[i], QSize(130, 60));
        saveSkins(u"launcher/"_s + links[i].first,
                  [&](bool hover) { return linkButton(under, links[i].second, hover); });
    }

    const std::array<std::pair<QString, Glyph>, 5> titleButtons = {
        std::pair(u"close"_s, Glyph::Close), std::pair(u"maximize"_s, Glyph::Maximize),
        std::pair(u"minimize"_s, Glyph::Minimize), std::pair(u"menu"_s, Glyph::Menu),
        std::pair(u"restore"_s, Glyph::Restore)
    };
    for (const auto &[stem, glyph] : titleButtons) {
        const Glyph g = glyph;
        saveSkins(u"game/"_s + stem, [g, scale](bool hover) { return titleButton(g, hover, scale); });
    }

    savePngRgb(titleLogo(scale), path(u"game/title-logo.png"_s));
    savePngRgb(titleBackground(9, scale), path(u"game/title-strip.png"_s));
    saveBmp(titleTile(scale), path(u"game/title-tile.bmp"_s));

    savePngRgba(icon(16, scale), path(u"tray.png"_s));
    savePngRgba(icon(48, scale), path(u"icon-48.png"_s));
    savePngRgba(icon(32, scale), path(u"icon-32.png"_s));
}

void generateWindowsIcon(const QDir &windows)
{
    writeFile(windows.filePath(u"quelvard.ico"_s), icoFile({ icon(48, 1), icon(32, 1) }));
}

// Drawn once: it has no density.
void generateScalableIcon(const QDir &artwork)
{
    writeFile(artwork.filePath(u"icon.svg"_s), iconSvg(48));
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: artwork-generator <artwork-dir> [<windows-dir>]\n");
        return 2;
    }
    const QDir artwork(args.at(1));
    const QDir windows(args.size() == 3 ? args.at(2) : artwork.filePath(u"../windows"_s));
    try {
        loadLetteringFonts();
        for (const int scale : { 1, 2 })
            generate(artwork, scale);
        generateWindowsIcon(windows);
        generateScalableIcon(artwork);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "artwork-generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
