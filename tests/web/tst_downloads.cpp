#include "browser/clientdownloads.h"
#include "browser/clientprofile.h"
#include "browser/downloaditem.h"
#include "browser/downloadshelf.h"
#include "browser/popupbrowserwindow.h"
#include "browser/popupwindows.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/channeltable.h"
#include "demooperator.h"
#include "forms/launcherwindow.h"
#include "webtest.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadTimeout = 15000;
// The slow download takes about four seconds.
constexpr int DownloadTimeout = 30000;

const auto Completed = u"下载完成，已保存到下载文件夹。"_s;
const auto Cancelled = u"已取消下载，没有保存文件。"_s;
const auto Refused = u"已拒绝下载，没有保存文件。"_s;

// Catches what the client asks the desktop to open, instead of the desktop.
class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Downloads that pages of the client's windows start, against the demo
// operator's download routes, into a temporary download folder.
class TestDownloads : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoOperator> m_operator;
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<PopupWindows> m_popups;
    std::unique_ptr<ClientDownloads> m_downloads;
    std::unique_ptr<LauncherWindow> m_launcher;
    std::unique_ptr<WebView> m_opener;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_hostileServed = 0;

    QString folder() const { return m_folder->path(); }

    QStringList filesInFolder() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A pop-up showing an operator page, opened as a link button's would be.
    PopupBrowserWindow *openPopup()
    {
        m_opener = std::make_unique<WebView>(*m_profile);
        m_popups->watch(m_opener->webPage());
        m_opener->webPage()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        m_opener->show();
        QSignalSpy complete(m_opener->webPage(), &WebPage::documentComplete);
        m_opener->webPage()->navigate(m_operator->url(u"/page.html"_s).toString());
        if (!complete.wait(LoadTimeout))
            return nullptr;
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        m_opener->webPage()->runScript(openWindowScript(m_operator->origin() + u"/page.html"_s));
        if (!opened.wait(LoadTimeout))
            return nullptr;
        auto *popup = opened.at(0).at(0).value<PopupBrowserWindow *>();
        if (!QTest::qWaitFor([&] { return popup->isShowingPage(); }, LoadTimeout))
            return nullptr;
        return popup;
    }

    // The launcher of the test build, its page on an operator page.
    WebPage *openLauncherPage()
    {
        ChannelHosts hosts;
        hosts.channel = u"127.0.0.1:%1"_s.arg(m_operator->port());
        m_launcher = std::make_unique<LauncherWindow>(ChannelConfig{TestChannelId, hosts}, *m_profile);
        m_popups->watch(m_launcher->browser()->webPage());
        m_launcher->show();
        WebPage *page = m_launcher->browser()->webPage();
        page->navigate(m_operator->url(u"/page.html"_s).toString());
        if (!QTest::qWaitFor([&] { return page->url() == m_operator->url(u"/page.html"_s) && !page->isBusy(); },
                             LoadTimeout))
            return nullptr;
        return page;
    }

    // Every file and folder under `root`, hidden ones too, relative to it.
    static QStringList treeUnder(const QString &root)
    {
        QStringList entries;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(root).relativeFilePath(it.next()));
        entries.sort();
        return entries;
    }

    // The next test's download window starts empty.
    void emptyDownloadWindow()
    {
        m_downloads->window()->hide();
        for (DownloadItem *item : m_downloads->window()->items())
            item->findChild<QPushButton *>(u"removeButton"_s)->click();
    }

    static bool hasEnded(DownloadItem *item)
    {
        return item->findChild<QPushButton *>(u"removeButton"_s)->isVisibleTo(item);
    }

    // Starts the download at `path` from `page` and returns its item.
    DownloadItem *startDownload(WebPage *page, const char *path)
    {
        return startDownload(page, QString::fromLatin1(path));
    }

    // Starts it as a player would, just after a key press in the page's window.
    DownloadItem *startDownload(WebPage *page, const QString &path)
    {
        if (QWebEngineView *view = QWebEngineView::forPage(page))
            QTest::keyClick(view->window(), Qt::Key_Shift);
        return startDownloadUnasked(page, path);
    }

    DownloadItem *startDownloadUnasked(WebPage *page, const QString &path)
    {
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        page->runScript(u"location.href = '%1';"_s.arg(path));
        if (!started.wait(LoadTimeout))
            return nullptr;
        return started.at(0).at(0).value<DownloadItem *>();
    }

private slots:
    void initTestCase()
    {
        m_operator = std::make_unique<DemoOperator>();
        m_operator->setQuiet(true);
        QVERIFY(m_operator->start());
        m_operator->addPage(u"/page.html"_s, "text/html",
                            "<!DOCTYPE html><title>Operator page</title><p>patches here</p>");
        m_profile = std::make_unique<ClientProfile>();
        m_popups = std::make_unique<PopupWindows>(*m_profile);
        m_downloads = std::make_unique<ClientDownloads>(m_profile->profile());
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_profile->profile()->setDownloadPath(folder());
    }

    void cleanup()
    {
        m_launcher.reset();
        m_opener.reset();
        for (PopupBrowserWindow *popup : m_popups->windows())
            delete popup;
        // Wait for the engine to let go of the folder before it goes.
        QTest::qWait(100);
        m_folder.reset();
    }

    void cleanupTestCase()
    {
        m_downloads.reset();
        m_popups.reset();
        m_profile.reset();
        m_operator.reset();
    }

    void downloadArrivesComplete_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::newRow("from a pop-up: shown at its foot") << true;
        QTest::newRow("from the launcher's page: in the download window, not over the lobby") << false;
    }

    void downloadArrivesComplete()
    {
        QFETCH(bool, fromPopup);

        PopupBrowserWindow *popup = nullptr;
        WebPage *page = nullptr;
        if (fromPopup) {
            popup = openPopup();
            QVERIFY(popup);
            page = popup->page();
        } else {
            page = openLauncherPage();
            QVERIFY(page);
        }
        DownloadItem *item = startDownload(page, DemoOperator::PatchPath);
        QVERIFY(item);
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, DownloadTimeout);

        QCOMPARE(filesInFolder(), QStringList{u"quelvard-patch.bin"_s});
        QFile file(QDir(folder()).filePath(u"quelvard-patch.bin"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), DemoOperator::downloadBody(DemoOperator::PatchSize));
        QCOMPARE(item->fileName(), u"quelvard-patch.bin"_s);

        DownloadShelf *shelf = fromPopup ? popup->downloads() : m_downloads->window();
        QCOMPARE(shelf->items(), QList<DownloadItem *>{item});
        QVERIFY(shelf->isVisible());
        QCOMPARE(m_downloads->window()->isVisible(), !fromPopup);
        if (fromPopup) {
            QVERIFY(popup->isVisible());
            QCOMPARE(page->url(), m_operator->url(u"/page.html"_s)); // the page stays
        } else {
            QVERIFY(m_downloads->window()->isWindow());
            QVERIFY(m_launcher->isVisible());
            m_downloads->window()->hide();
            // The next test's window starts empty.
            item->findChild<QPushButton *>(u"removeButton"_s)->click();
        }
    }

    void theSameFileTwiceKeepsBoth()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        for (int n = 0; n < 2; ++n) {
            DownloadItem *item = startDownload(popup->page(), DemoOperator::PatchPath);
            QVERIFY(item);
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, DownloadTimeout);
        }
        QCOMPARE(filesInFolder(), (QStringList{u"quelvard-patch (1).bin"_s, u"quelvard-patch.bin"_s}));
        for (const QString &name : filesInFolder()) {
            QFile file(QDir(folder()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), DemoOperator::downloadBody(DemoOperator::PatchSize));
        }
        const QList<DownloadItem *> items = popup->downloads()->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1)->fileName(), u"quelvard-patch (1).bin"_s);
    }

    void twoOfTheSameAtOnceKeepBoth()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        // The second starts while the first is still being written.
        DownloadItem *first = startDownload(popup->page(), DemoOperator::SlowPath);
        QVERIFY(first);
        DownloadItem *second = startDownload(popup->page(), DemoOperator::SlowPath);
        QVERIFY(second);
        QTRY_VERIFY_WITH_TIMEOUT(hasEnded(first) && hasEnded(second), DownloadTimeout);
        QCOMPARE(first->statusText(), Completed);
        QCOMPARE(second->statusText(), Completed);

        const QStringList names{u"quelvard-installer-slow (1).bin"_s, u"quelvard-installer-slow.bin"_s};
        QCOMPARE(filesInFolder(), names);
        QCOMPARE((QStringList{first->fileName(), second->fileName()}), (QStringList{names.at(1), names.at(0)}));
        for (const QString &name : names) {
            QFile file(QDir(folder()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), DemoOperator::downloadBody(DemoOperator::SlowSize));
        }
    }

    // A name sent by the server never leads out of the download folder, never
    // makes a folder and never replaces a file. The download folder is four
    // levels below the temporary folder, so that every way out still ends
    // inside it where it can be seen.
    void hostileNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("saved");

        QTest::newRow("traversal to a dotfile beside the folder") << u"../.bash_aliases"_s << u"bash_aliases"_s;
        QTest::newRow("traversal into folders that do not exist")
            << u"../.config/autostart/x.desktop"_s << u"x.desktop"_s;
        QTest::newRow("traversal far up") << u"../../../../tmp/x"_s << u"x"_s;
        QTest::newRow("absolute path") << u"{root}/elsewhere/x.bin"_s << u"x.bin"_s;
        QTest::newRow("Windows-style traversal") << u"..\\..\\evil.bat"_s << u"evil.bat"_s;
        QTest::newRow("leading dot, the rest an existing file's name") << u".notes.txt"_s << u"notes (1).txt"_s;
        QTest::newRow("traversal to an existing file's name") << u"../notes.txt"_s << u"notes (1).txt"_s;
        QTest::newRow("bidi override hiding the extension") << u"invoice\u202Efdp.sh"_s << u"invoicefdp.sh"_s;
        QTest::newRow("control characters") << u"a\u0007b\tc.bin"_s << u"abc.bin"_s;
        QTest::newRow("too long for the file system")
            << (u"a"_s.repeated(300) + u".bin"_s) << (u"a"_s.repeated(242) + u".bin"_s);
        QTest::newRow("dots only") << u"..."_s << u"download"_s;
    }

    void hostileNameStaysInTheFolder()
    {
        QFETCH(QString, sent);
        QFETCH(QString, saved);

        const QString downloads = u"home/player/games/Downloads"_s;
        const QString notes = downloads + u"/notes.txt"_s;
        const QByteArray notesText = "the player's own notes\n";
        QVERIFY(QDir(folder()).mkpath(downloads));
        m_profile->profile()->setDownloadPath(QDir(folder()).filePath(downloads));
        QFile notesFile(QDir(folder()).filePath(notes));
        QVERIFY(notesFile.open(QIODevice::WriteOnly));
        notesFile.write(notesText);
        notesFile.close();

        sent.replace(u"{root}"_s, folder());
        const QString path = u"/hostile/%1"_s.arg(++m_hostileServed);
        const QByteArray body = "sent as " + sent.toUtf8();
        const QByteArray disposition = "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(sent);
        m_operator->addPage(path, "application/octet-stream", body, {{"Content-Disposition", disposition}});
        const auto unserve = qScopeGuard([&] { m_operator->removePage(path); });

        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        DownloadItem *item = startDownload(popup->page(), path);
        QVERIFY(item);
        QTRY_VERIFY_WITH_TIMEOUT(hasEnded(item), DownloadTimeout);
        // Only the player's file and the download, under the name the shelf shows.
        const QString file = downloads + u'/' + saved;
        QStringList expected{u"home"_s, u"home/player"_s, u"home/player/games"_s, downloads, notes, file};
        expected.sort();
        QCOMPARE(treeUnder(folder()), expected);
        QCOMPARE(item->statusText(), Completed);
        QCOMPARE(item->fileName(), saved);
        QFile downloaded(QDir(folder()).filePath(file));
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QCOMPARE(downloaded.readAll(), body);
        QVERIFY(notesFile.open(QIODevice::ReadOnly));
        QCOMPARE(notesFile.readAll(), notesText);
    }

    void slowDownloadShowsItsProgress()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        DownloadItem *item = startDownload(popup->page(), DemoOperator::SlowPath);
        QVERIFY(item);
        auto *bar = item->findChild<QProgressBar *>(u"progressBar"_s);
        QVERIFY(bar);
        QSignalSpy progress(bar, &QProgressBar::valueChanged);
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, DownloadTimeout);

        QSet<int> between;
        for (const QList<QVariant> &arguments : std::as_const(progress)) {
            const int value = arguments.at(0).toInt();
            if (value > bar->minimum() && value < bar->maximum())
                between.insert(value);
        }
        QVERIFY2(between.size() >= 2, qPrintable(u"progress shown %1 times"_s.arg(between.size())));
        QVERIFY(bar->isHidden());
        QFile file(QDir(folder()).filePath(u"quelvard-installer-slow.bin"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), DemoOperator::downloadBody(DemoOperator::SlowSize));
    }

    void cancelLeavesNothing()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        DownloadItem *item = startDownload(popup->page(), DemoOperator::SlowPath);
        QVERIFY(item);
        auto *bar = item->findChild<QProgressBar *>(u"progressBar"_s);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, DownloadTimeout);
        auto *cancel = item->findChild<QPushButton *>(u"cancelButton"_s);
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Cancelled, DownloadTimeout);
        QVERIFY(!cancel->isVisible());
        // Nothing under the final name, and no partial file left behind.
        QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), DownloadTimeout);
        QVERIFY(popup->isVisible());
    }

    void folderThatCannotBeMadeSaysSo()
    {
        // A file stands where the folder would be made.
        const QString blocker = QDir(folder()).filePath(u"not-a-folder"_s);
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_profile->profile()->setDownloadPath(blocker + u"/downloads"_s);

        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Refused to download quelvard-patch.bin into .*"_s));
        DownloadItem *item = startDownload(popup->page(), DemoOperator::PatchPath);
        QVERIFY(item);
        QVERIFY2(item->statusText().startsWith(u"无法保存：下载文件夹 "_s), qPrintable(item->statusText()));
        QVERIFY(item->statusText().contains(u"not-a-folder"_s));
        QCOMPARE(filesInFolder(), QStringList{u"not-a-folder"_s});
        // The pop-up goes on as before.
        QTest::qWait(300);
        QCOMPARE(popup->page()->url(), m_operator->url(u"/page.html"_s));
        QVERIFY(popup->isShowingPage());
    }

    // However many downloads it holds, the download window keeps its room on
    // the screen and scrolls to the newest. (That it leaves the keyboard
    // where it was shows only under a window manager: e2e_gamedesktop.)
    void downloadWindowKeepsItsRoomOnTheScreen()
    {
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        DownloadShelf *window = m_downloads->window();
        for (int i = 0; i < 200; ++i)
            window->addFailure(u"earlier-%1.bin"_s.arg(i), u"下载失败"_s);
        DownloadItem *running = startDownload(page, DemoOperator::SlowPath);
        QVERIFY(running);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        auto *cancel = running->findChild<QPushButton *>(u"cancelButton"_s);
        QTRY_VERIFY(!cancel->visibleRegion().isEmpty());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(running->statusText(), Cancelled, DownloadTimeout);
        emptyDownloadWindow();
    }

    // No download runs on without a row the player can see.
    void closingAWindowOfRunningDownloadsAsks_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::newRow("the download window") << false;
        QTest::newRow("a pop-up with downloads at its foot") << true;
    }

    void closingAWindowOfRunningDownloadsAsks()
    {
        QFETCH(bool, fromPopup);
        QPointer<PopupBrowserWindow> popup = fromPopup ? openPopup() : nullptr;
        WebPage *page = fromPopup ? popup->page() : openLauncherPage();
        QVERIFY(page);
        DownloadItem *item = startDownload(page, DemoOperator::SlowPath);
        QVERIFY(item);
        QPointer<QWidget> window = fromPopup ? static_cast<QWidget *>(popup) : m_downloads->window();
        const auto answer = [window](const char16_t *button) {
            QMessageBox *question = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (question = window->findChild<QMessageBox *>(u"closeQuestion"_s)) != nullptr;
                }))
                return false;
            QTest::mouseClick(question->findChild<QPushButton *>(QString::fromUtf16(button)), Qt::LeftButton);
            return true;
        };

        window->close();
        QVERIFY(answer(u"keepDownloadingButton"));
        QVERIFY(window->isVisible());
        QVERIFY(item->isRunning());

        window->close();
        QVERIFY(answer(u"cancelDownloadsButton"));
        if (fromPopup)
            QTRY_VERIFY(!popup); // its rows go with it, the download cancelled
        else
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Cancelled, DownloadTimeout);
        QVERIFY(!window || !window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), DownloadTimeout);
        if (!fromPopup)
            emptyDownloadWindow();
    }

    // The engine does not say which frame started a download: from the
    // lobby or the game, one that does not follow the player's own click or
    // key in that window waits for the player's answer.
    void downloadNotFollowingThePlayerWaitsForAnAnswer_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::addColumn<QString>("playerInput"); // "", "same window", "other window"
        QTest::addColumn<QString>("answer");      // "", "allowButton", "cancelButton"
        QTest::addColumn<bool>("saved");

        QTest::newRow("launcher page, no input: asked, allowed, saved")
            << false << QString() << u"allowButton"_s << true;
        QTest::newRow("launcher page, no input: asked, refused, nothing saved")
            << false << QString() << u"cancelButton"_s << false;
        QTest::newRow("launcher page, input in another window: asked, refused")
            << false << u"other window"_s << u"cancelButton"_s << false;
        QTest::newRow("launcher page, just after the player's key: not asked")
            << false << u"same window"_s << QString() << true;
        QTest::newRow("pop-up, no input: not asked, as in a browser")
            << true << QString() << QString() << true;
    }

    void downloadNotFollowingThePlayerWaitsForAnAnswer()
    {
        QFETCH(bool, fromPopup);
        QFETCH(QString, playerInput);
        QFETCH(QString, answer);
        QFETCH(bool, saved);

        PopupBrowserWindow *popup = fromPopup ? openPopup() : nullptr;
        WebPage *page = fromPopup ? popup->page() : openLauncherPage();
        QVERIFY(page);
        QWidget elsewhere;
        if (playerInput == u"same window"_s) {
            QTest::keyClick(QWebEngineView::forPage(page)->window(), Qt::Key_Shift);
        } else if (playerInput == u"other window"_s) {
            elsewhere.show();
            QTest::keyClick(&elsewhere, Qt::Key_Shift);
        }
        DownloadItem *item = startDownloadUnasked(page, QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(item);
        const QString file = QDir(folder()).filePath(u"quelvard-patch.bin"_s);

        if (!answer.isEmpty()) {
            QVERIFY(item->isAsking());
            QCOMPARE(item->statusText(), u"允许下载 quelvard-patch.bin ?"_s);
            QTest::qWait(1000); // a download that went ahead would be done by now
            QVERIFY(item->isAsking());
            QCOMPARE(filesInFolder(), QStringList());
            QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
            QTest::mouseClick(item->findChild<QPushButton *>(answer), Qt::LeftButton);
            if (answer == u"allowButton"_s) {
                QVERIFY(started.wait(LoadTimeout));
                QTRY_VERIFY(!m_downloads->window()->items().contains(item)); // the question goes
                item = started.at(0).at(0).value<DownloadItem *>();
            } else {
                QTest::qWait(500);
                QCOMPARE(started.count(), 0);
            }
        }
        QVERIFY(!item->isAsking());
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), saved ? Completed : Refused, DownloadTimeout);
        QCOMPARE(QFileInfo::exists(file), saved);
        if (saved)
            QCOMPARE(QFileInfo(file).size(), qint64(DemoOperator::PatchSize));
        else
            QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), DownloadTimeout);
        emptyDownloadWindow();
    }

    void openFolderOpensTheFolderNotTheFile()
    {
        DesktopOpener desktop;
        QDesktopServices::setUrlHandler(u"file"_s, &desktop, "open");
        const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });

        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        DownloadItem *item = startDownload(popup->page(), DemoOperator::PatchPath);
        QVERIFY(item);
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, DownloadTimeout);
        QCOMPARE(desktop.opened, QList<QUrl>()); // nothing opened by itself

        QTest::mouseClick(item->findChild<QPushButton *>(u"openFolderButton"_s), Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder()).absolutePath())});
        QVERIFY(QFileInfo(desktop.opened.at(0).toLocalFile()).isDir());
    }
};

QUELVARD_WEBTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
