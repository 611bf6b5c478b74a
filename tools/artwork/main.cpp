// Draws every picture and icon of the client from code, so the artwork can be
// changed, reviewed and reproduced like any other source.
//
//   artwork-generator <artwork-dir> [<windows-dir>]
//
// writes the pictures into <artwork-dir> (resources/artwork) and the Windows
// icon into <windows-dir> (default: <artwork-dir>/../windows). The lettering
// comes from fonts bundled with the generator, so the output is the same on
// every system.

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

void generate(const QDir &artwork, const QDir &windows)
{
    const QImage background = launcherBackground();
    savePngRgba(background, artwork.filePath(u"launcher/background.png"_s));

    auto saveSkins = [&](const QString &stem, const std::function<QImage(bool)> &draw) {
        const QImage normal = draw(false);
        saveBmp(normal, artwork.filePath(stem + u"-normal.bmp"_s));
        saveBmp(draw(true), artwork.filePath(stem + u"-over.bmp"_s));
        // Pressing shows the resting face.
        saveBmp(normal, artwork.filePath(stem + u"-down.bmp"_s));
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
        saveSkins(u"game/"_s + stem, [g](bool hover) { return titleButton(g, hover); });
    }

    savePngRgb(titleLogo(), artwork.filePath(u"game/title-logo.png"_s));
    savePngRgb(titleBackground(9), artwork.filePath(u"game/title-strip.png"_s));
    saveBmp(titleTile(), artwork.filePath(u"game/title-tile.bmp"_s));

    savePngRgba(icon(16), artwork.filePath(u"tray.png"_s));
    const QImage icon48 = icon(48);
    const QImage icon32 = icon(32);
    savePngRgba(icon48, artwork.filePath(u"icon-48.png"_s));
    savePngRgba(icon32, artwork.filePath(u"icon-32.png"_s));
    writeFile(windows.filePath(u"quelvard.ico"_s), icoFile({ icon48, icon32 }));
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
        generate(artwork, windows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "artwork-generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
