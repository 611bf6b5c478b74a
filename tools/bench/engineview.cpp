// The engine's floor for scripts/bench: one QWebEngineView showing a page at a
// given size, with nothing of the client around it.
//   engine-view ADDRESS WIDTHxHEIGHT

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QStringList size = args.size() == 3 ? args[2].split(QLatin1Char('x')) : QStringList();
    bool wide = false, high = false;
    const int width = size.size() == 2 ? size[0].toInt(&wide) : 0;
    const int height = size.size() == 2 ? size[1].toInt(&high) : 0;
    const QUrl address(args.value(1), QUrl::StrictMode);
    if (!wide || !high || width <= 0 || height <= 0 || !address.isValid()) {
        std::fprintf(stderr, "usage: engine-view ADDRESS WIDTHxHEIGHT\n");
        return 2;
    }
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("engine view"));
    view.resize(width, height);
    view.load(address);
    view.show();
    return QApplication::exec();
}
