#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/channeltable.h"
#include "core/downloadbound.h"
#include "core/downloadrule.h"
#include "deadlines.h"
#include "demooperator.h"
#include "downloadnamerows.h"
#include "forms/clientdownloads.h"
#include "forms/downloaditem.h"
#include "forms/downloadshelf.h"
#include "browser/lobbypage.h"
#include "forms/launcherwindow.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"
#include "operatorfixture.h"
#include "seen.h"
#include "webtest.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DownloadBound::Limits)

namespace {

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

// Holds back every layout in `window`: its widgets' layout requests wait
// until released, and the work queued meanwhile runs before them, as on a
// machine where the layout comes late.
class LayoutHold : public QObject
{
public:
    explicit LayoutHold(QWidget *window)
        : m_window(window)
    {
    }

    ~LayoutHold() override { qApp->removeEventFilter(this); }

    void start() { qApp->installEventFilter(this); }

    // True once a layout request was held and a queued call made after it
    // has run, within `timeout` ms.
    bool heldUntilQueuedWorkRan(int timeout)
    {
        if (!QTest::qWaitFor([this] { return !m_held.isEmpty(); }, timeout))
            return false;
        bool ran = false;
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        return QTest::qWaitFor([&ran] { return ran; }, timeout);
    }

    void release()
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget> &widget : std::as_const(m_held)) {
            if (widget)
                QCoreApplication::postEvent(widget, new QEvent(QEvent::LayoutRequest));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::LayoutRequest)
            return false;
        // Found among the window's widgets, not asked: every object of the
        // application passes here, the engine's own without type information.
        QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
        widgets.append(m_window);
        const auto widget = std::find(widgets.cbegin(), widgets.cend(), watched);
        if (widget == widgets.cend())
            return false;
        if (!m_held.contains(*widget))
            m_held.append(*widget);
        return true;
    }

private:
    QWidget *m_window;
    QList<QPointer<QWidget>> m_held;
};

} // namespace

// Downloads that pages of the client's windows start, against the demo
// operator's download routes, into a temporary download folder.
class TestDownloads : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<ClientDownloads> m_downloads;
    std::unique_ptr<LauncherWindow> m_launcher;
    std::unique_ptr<WebView> m_opener;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_hostileServed = 0;
    // The clock the player's input is timed by: it moves only when a row says.
    std::chrono::milliseconds m_now{1000000};
    QList<QPointer<DownloadItem>> m_items;

    QString folder() const { return m_folder->path(); }

    QStringList filesInFolder() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A download named receipt.bin at `path`, served until the guard goes.
    auto serveReceipt(const QString &path)
    {
        m_operator->addPage(path, "application/octet-stream", "receipt body",
                            {{"Content-Disposition", "attachment; filename=receipt.bin"}});
        return qScopeGuard([this, path] { m_operator->removePage(path); });
    }

    // A form of `page` posted to `path`, with a field `order` of 42 if
    // `withField`: the download it started, or null when none did.
    DownloadItem *postForm(WebPage *page, const QString &path, bool withField)
    {
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        page->runScript(uR"(
            const form = document.createElement('form');
            form.method = 'post';
            form.action = '%1';
            if (%2) {
                const field = document.createElement('input');
                field.name = 'order';
                field.value = '42';
                form.appendChild(field);
            }
            document.body.appendChild(form);
            form.submit();
        )"_s.arg(path, withField ? u"true"_s : u"false"_s));
        if (!started.wait(Deadline::PageLoad))
            return nullptr;
        return started.at(0).at(0).value<DownloadItem *>();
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
        if (!complete.wait(Deadline::PageLoad))
            return nullptr;
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        m_opener->webPage()->runScript(openWindowScript(m_operator->origin() + u"/page.html"_s));
        if (!opened.wait(Deadline::PageLoad))
            return nullptr;
        auto *popup = opened.at(0).at(0).value<PopupBrowserWindow *>();
        // Loaded to its end: a download started meanwhile would stop the
        // load, and leave an empty document behind as in a browser.
        const QString loaded = m_operator->url(u"/page.html"_s).toString() + u" complete"_s;
        if (!QTest::qWaitFor([&] {
                return popup->isShowingPage()
                    && evaluate(popup->page(), u"location.href + ' ' + document.readyState"_s).toString() == loaded;
            }, Deadline::PageLoad))
            return nullptr;
        return popup;
    }

    // The launcher of the test build, its page on an operator page.
    WebPage *openLauncherPage()
    {
        ChannelHosts hosts;
        hosts.channel = u"127.0.0.1:%1"_s.arg(m_operator->port());
        m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(ChannelConfig{TestChannelId, hosts}, *m_profile));
        m_popups->watch(m_launcher->browser()->webPage());
        m_launcher->show();
        WebPage *page = m_launcher->browser()->webPage();
        page->navigate(m_operator->url(u"/page.html"_s).toString());
        if (!QTest::qWaitFor([&] { return page->url() == m_operator->url(u"/page.html"_s) && !page->isBusy(); },
                             Deadline::PageLoad))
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
        if (!started.wait(Deadline::PageLoad))
            return nullptr;
        return started.at(0).at(0).value<DownloadItem *>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/page.html"_s, "text/html",
                            "<!DOCTYPE html><title>Operator page</title><p>patches here</p>");
        openPopupWindows();
        m_operator->addPage(u"/marker.bin"_s, "application/octet-stream", "marker",
                            {{"Content-Disposition", "attachment; filename=marker.bin"}});
        // A frame of another site (another origin on the same server) that
        // goes where its parent's message says.
        m_operator->addPage(u"/ad.html"_s, "text/html",
                            "<!DOCTYPE html><title>ad</title><script>"
                            "addEventListener('message', e => { location.href = e.data; });</script>");
    }

    void init()
    {
        // Each row its own downloads, on a clock that stands still.
        m_downloads = std::make_unique<ClientDownloads>(m_profile->profile());
        m_downloads->setClock([this] { return m_now; });
        m_items.clear();
        connect(m_downloads.get(), &ClientDownloads::started, this,
                [this](DownloadItem *item) { m_items.append(item); });
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_profile->profile()->setDownloadPath(folder());
    }

    void cleanup()
    {
        // The engine lets go of the folder once it has said that each
        // download ended.
        for (const QPointer<DownloadItem> &item : std::as_const(m_items)) {
            if (item && item->isRunning())
                item->cancel();
        }
        const auto running = [this] {
            return std::count_if(m_items.cbegin(), m_items.cend(),
                                 [](const QPointer<DownloadItem> &item) { return item && item->isRunning(); });
        };
        QVERIFY2(QTest::qWaitFor([&] { return running() == 0; }, Deadline::Download),
                 qPrintable(u"%1 downloads still running"_s.arg(running())));
        m_launcher.reset();
        m_opener.reset();
        closeWindows();
        m_downloads.reset();
        m_folder.reset();
    }

    void cleanupTestCase() { stopOperator(); }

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
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);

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
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);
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

    // A pop-up's first download starts by itself, as in a browser; after it
    // each one needs the player's own click or key, or is asked.
    void popupDownloadsOnceByItselfThenOnePerInput()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        DownloadItem *first = startDownloadUnasked(popup->page(), QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(first);
        QVERIFY(!first->isAsking());
        QTRY_COMPARE_WITH_TIMEOUT(first->statusText(), Completed, Deadline::Download);

        DownloadItem *second = startDownloadUnasked(popup->page(), QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(second);
        QVERIFY2(second->isAsking(), "a pop-up's second download started without the player");
        DownloadItem *clicked = startDownload(popup->page(), DemoOperator::PatchPath);
        QVERIFY(clicked);
        QVERIFY(!clicked->isAsking());
        QTRY_COMPARE_WITH_TIMEOUT(clicked->statusText(), Completed, Deadline::Download);
        // The key let one download start, not two.
        DownloadItem *after = startDownloadUnasked(popup->page(), QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(after);
        QVERIFY(after->isAsking());
        QCOMPARE(filesInFolder(), (QStringList{u"quelvard-patch (1).bin"_s, u"quelvard-patch.bin"_s}));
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
        QTRY_VERIFY2_WITH_TIMEOUT(hasEnded(first) && hasEnded(second),
                                  qPrintable(first->statusText() + u" / "_s + second->statusText()),
                                  Deadline::Download);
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

        for (const DownloadNameRow &row : downloadNameRows())
            QTest::newRow(row.name) << row.sent << row.saved;
        // Names of its own, and what only a real folder shows: a path into it, a file already there.
        QTest::newRow("absolute path") << u"{root}/elsewhere/x.bin"_s << u"x.bin"_s;
        QTest::newRow("Windows-style traversal") << u"..\\..\\evil.bat"_s << u"evil.bat"_s;
        QTest::newRow("leading dot, the rest an existing file's name") << u".notes.txt"_s << u"notes (1).txt"_s;
        QTest::newRow("traversal to an existing file's name") << u"../notes.txt"_s << u"notes (1).txt"_s;
        QTest::newRow("control characters") << u"a\u0007b\tc.bin"_s << u"abc.bin"_s;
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
        QTRY_VERIFY2_WITH_TIMEOUT(hasEnded(item), qPrintable(item->statusText()), Deadline::Download);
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
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);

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
        QTRY_COMPARE_GT_WITH_TIMEOUT(bar->value(), 0, Deadline::Download);
        auto *cancel = item->findChild<QPushButton *>(u"cancelButton"_s);
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Cancelled, Deadline::Download);
        QVERIFY(!cancel->isVisible());
        // Nothing under the final name, and no partial file left behind.
        QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), Deadline::Download);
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
        // The pop-up goes on as before: its page still answers, where it was.
        QSignalSpy answered(popup->page(), &QWebEnginePage::titleChanged);
        popup->page()->runScript(u"document.title = 'still here';"_s);
        QVERIFY(answered.wait(Deadline::PageLoad));
        QCOMPARE(popup->page()->url(), m_operator->url(u"/page.html"_s));
        QVERIFY(popup->isShowingPage());
    }

    // However many downloads it holds, the download window keeps its room on
    // the screen and scrolls to the newest, whenever its rows are laid out.
    // (That it leaves the keyboard where it was shows only under a window
    // manager: e2e_gamedesktop.)
    void downloadWindowKeepsItsRoomOnTheScreen_data()
    {
        QTest::addColumn<bool>("layoutLate");
        QTest::newRow("rows laid out as the events come") << false;
        QTest::newRow("rows laid out only after the window's queued work has run") << true;
    }

    void downloadWindowKeepsItsRoomOnTheScreen()
    {
        QFETCH(bool, layoutLate);

        WebPage *page = openLauncherPage();
        QVERIFY(page);
        DownloadShelf *window = m_downloads->window();
        for (int i = 0; i < 200; ++i)
            window->addFailure(u"earlier-%1.bin"_s.arg(i), u"下载失败"_s);
        QVERIFY(QTest::qWaitForWindowExposed(window, Deadline::Window));
        auto *rows = window->findChild<QWidget *>(u"downloadRows"_s);
        QVERIFY(rows);
        LayoutHold hold(window);
        if (layoutLate)
            hold.start();
        DownloadItem *running = startDownload(page, DemoOperator::SlowPath);
        QVERIFY(running);
        if (layoutLate) {
            QVERIFY2(hold.heldUntilQueuedWorkRan(Deadline::UiState), "the new row asked for no layout");
            hold.release();
        }

        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        auto *cancel = running->findChild<QPushButton *>(u"cancelButton"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(!cancel->visibleRegion().isEmpty(),
                                  qPrintable(u"the newest row at %1 of rows %2 high, scrolled to %3"_s.arg(
                                      running->y()).arg(rows->height()).arg(-rows->y())),
                                  Deadline::UiState);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(running->statusText(), Cancelled, Deadline::Download);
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
                }, Deadline::UiState))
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
            // its rows go with it, the download cancelled
            QTRY_VERIFY2_WITH_TIMEOUT(!popup, qPrintable(widgetSeen(popup)), Deadline::UiState);
        else
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Cancelled, Deadline::Download);
        QVERIFY(!window || !window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), Deadline::Download);
    }

    // A "nothing came" check ends with this: a download the player starts
    // from the same page, asked after the forbidden one would have come.
    // Returns the files then in the folder, the marker's taken out.
    QStringList filesAfterMarker(WebPage *page)
    {
        DownloadItem *marker = startDownload(page, u"/marker.bin"_s);
        if (!marker || !QTest::qWaitFor([&] { return marker->statusText() == Completed; }, Deadline::Download))
            return {u"(the marker download did not complete: %1)"_s.arg(marker ? marker->statusText() : u"none"_s)};
        QStringList files = filesInFolder();
        files.removeOne(u"marker.bin"_s);
        return files;
    }

    // From the lobby or the game, a download that does not follow the
    // player's own click or key in that window waits for the player's answer.
    void downloadNotFollowingThePlayerWaitsForAnAnswer_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::addColumn<QString>("playerInput"); // "", "same window", "same window, long ago", "other window"
        QTest::addColumn<QString>("answer");      // "", "allowButton", "cancelButton"
        QTest::addColumn<bool>("saved");

        QTest::newRow("launcher page, no input: asked, allowed, saved")
            << false << QString() << u"allowButton"_s << true;
        QTest::newRow("launcher page, no input: asked, refused, nothing saved")
            << false << QString() << u"cancelButton"_s << false;
        QTest::newRow("launcher page, input in another window: asked, refused")
            << false << u"other window"_s << u"cancelButton"_s << false;
        QTest::newRow("launcher page, the player's key 6 s before: asked, refused")
            << false << u"same window, long ago"_s << u"cancelButton"_s << false;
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
        if (playerInput.startsWith(u"same window"_s)) {
            QTest::keyClick(QWebEngineView::forPage(page)->window(), Qt::Key_Shift);
            if (playerInput.endsWith(u"long ago"_s))
                m_now += std::chrono::seconds(6);
        } else if (playerInput == u"other window"_s) {
            elsewhere.show();
            QTest::keyClick(&elsewhere, Qt::Key_Shift);
        }
        DownloadItem *item = startDownloadUnasked(page, QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(item);
        const QString file = QDir(folder()).filePath(u"quelvard-patch.bin"_s);

        if (!answer.isEmpty()) {
            QVERIFY(item->isAsking());
            QCOMPARE(item->statusText(), u"允许下载这个文件吗？"_s);
            QCOMPARE(item->fileName(), u"quelvard-patch.bin"_s);
            // A download that went ahead would be in the folder before the marker.
            QCOMPARE(filesAfterMarker(page), QStringList());
            QVERIFY(item->isAsking());
            QFile::remove(QDir(folder()).filePath(u"marker.bin"_s));
            QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
            const QPointer<DownloadItem> question = item;
            QTest::mouseClick(item->findChild<QPushButton *>(answer), Qt::LeftButton);
            if (answer == u"allowButton"_s) {
                // The question goes at once; checked before the download's
                // row comes, which may be made where the question was.
                QVERIFY(!question || !m_downloads->window()->items().contains(question.data()));
                QVERIFY(started.wait(Deadline::PageLoad));
                item = started.at(0).at(0).value<DownloadItem *>();
            } else {
                QCOMPARE(item->statusText(), Refused);
                // Nothing starts after the refusal: the marker is the only download.
                QCOMPARE(filesAfterMarker(page), QStringList());
                QCOMPARE(started.count(), 1);
                QFile::remove(QDir(folder()).filePath(u"marker.bin"_s));
            }
        }
        QVERIFY(!item->isAsking());
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), saved ? Completed : Refused, Deadline::Download);
        QCOMPARE(QFileInfo::exists(file), saved);
        if (saved)
            QCOMPARE(QFileInfo(file).size(), qint64(DemoOperator::PatchSize));
        else
            QTRY_COMPARE_WITH_TIMEOUT(filesInFolder(), QStringList(), Deadline::Download);
    }

    // The launcher's page with a frame of another site (the same server
    // under another host name: another origin).
    WebPage *openLauncherPageWithAd()
    {
        const QString adOrigin = u"http://localhost:%1"_s.arg(m_operator->port());
        const QByteArray html = "<!DOCTYPE html><title>lobby</title><iframe id=ad src='" + adOrigin.toUtf8()
            + "/ad.html'></iframe><script>addEventListener('load', () => document.title = 'ready');</script>";
        m_operator->addPage(u"/lobby-with-ad.html"_s, "text/html", html);
        WebPage *page = openLauncherPage();
        if (!page)
            return nullptr;
        QSignalSpy ready(page, &QWebEnginePage::titleChanged);
        page->navigate(m_operator->url(u"/lobby-with-ad.html"_s).toString());
        if (!QTest::qWaitFor([&] { return page->title() == u"ready"_s; }, Deadline::PageLoad))
            return nullptr;
        return page;
    }

    // The player's click or key belongs to the document it went to: a frame
    // of another site never starts a download on it without a question.
    void playersInputIsNotAnAdFramesToUse_data()
    {
        QTest::addColumn<bool>("fromAd");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the ad frame, just after the player's key in the lobby: asked") << true << true;
        QTest::newRow("the lobby's own document, just after the player's key: not asked") << false << false;
    }

    void playersInputIsNotAnAdFramesToUse()
    {
        QFETCH(bool, fromAd);
        QFETCH(bool, asked);
        WebPage *page = openLauncherPageWithAd();
        QVERIFY(page);
        QTest::keyClick(QWebEngineView::forPage(page)->window(), Qt::Key_Shift);
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        const QString path = m_operator->url(QString::fromLatin1(DemoOperator::PatchPath)).toString();
        page->runScript(fromAd ? u"document.getElementById('ad').contentWindow.postMessage('%1', '*');"_s.arg(path)
                               : u"location.href = '%1';"_s.arg(path));
        QVERIFY(started.wait(Deadline::PageLoad));
        auto *item = started.at(0).at(0).value<DownloadItem *>();
        QCOMPARE(item->isAsking(), asked);
        if (asked)
            QCOMPARE(filesAfterMarker(page), QStringList());
        else
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);
    }

    // Frames that ask for downloads and are removed before the engine asks
    // the client: the client survives, asks at most a few questions, refuses
    // and counts the rest, and saves nothing.
    void floodFromRemovedFrames_data()
    {
        QTest::addColumn<bool>("byLink"); // a download link clicked, else the frame's own address
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("removeAfterMs"); // link frames go when the test says
        QTest::newRow("200 frames at a download's address, removed after 300 ms") << false << 200 << 300;
        QTest::newRow("100 frames at a download's address, removed after 3 s") << false << 100 << 3000;
        // The download outlives its frame: the server holds the answers until
        // the frames have gone, so that the engine asks the client for each
        // when its frame is no more. Fewer than the engine's six connections
        // to a host, so that every one reaches the server while held.
        QTest::newRow("5 frames clicking a download link, removed while the answers are held") << true << 5 << 0;
    }

    void floodFromRemovedFrames()
    {
        QFETCH(bool, byLink);
        QFETCH(int, frames);
        QFETCH(int, removeAfterMs);
        WebPage *page = openLauncherPageWithAd();
        QVERIFY(page);
        m_operator->resetRequestCounts();
        // Frames at a download's address may all go before the engine asks
        // the client about any (a slow build); a held link download is
        // always heard of, and dropped.
        if (byLink)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Dropped .*"_s));
        // The ad's script makes the frames: they are the ad's requests.
        const QString adOrigin = u"http://localhost:%1"_s.arg(m_operator->port());
        const QString target = (byLink ? adOrigin : m_operator->origin()) + QString::fromLatin1(DemoOperator::PatchPath);
        // Link frames stay until the lobby says so; the others go after the
        // time given. The marker then comes from the lobby's host, whose
        // connections no held answer takes.
        const QString flood = uR"(
            const made = [];
            for (let i = 0; i < %1; ++i) {
                const f = document.createElement('iframe');
                if (!%4)
                    f.src = '%2?n=' + i;
                document.body.appendChild(f);
                if (%4) {
                    const a = f.contentDocument.createElement('a');
                    a.href = '%2?n=' + i;
                    a.download = '';
                    f.contentDocument.body.appendChild(a);
                    a.click();
                }
                made.push(f);
            }
            const removeAll = () => {
                made.forEach(f => f.remove());
                fetch('%5/flood-removed', { mode: 'no-cors' });
            };
            if (%4)
                addEventListener('message', e => { if (e.data === 'remove') removeAll(); });
            else
                setTimeout(removeAll, %3);
        )"_s.arg(frames).arg(target).arg(removeAfterMs).arg(byLink ? u"true"_s : u"false"_s, m_operator->origin());
        m_operator->addPage(u"/flood.html"_s, "text/html",
                            "<!DOCTYPE html><title>flood</title><body><script>" + flood.toUtf8() + "</script>");
        m_operator->addPage(u"/flood-removed"_s, "text/plain", "ok");
        if (byLink)
            m_operator->holdAnswers(QString::fromLatin1(DemoOperator::PatchPath));
        const auto unserve = qScopeGuard([&] {
            m_operator->releaseAnswers();
            m_operator->removePage(u"/flood.html"_s);
        });
        const auto sent = [&] {
            int n = 0;
            for (int i = 0; i < frames; ++i)
                n += m_operator->requestCount(QString::fromLatin1(DemoOperator::PatchPath) + u"?n="_s + QString::number(i));
            return n;
        };
        page->runScript(u"document.getElementById('ad').src = '%1/flood.html';"_s.arg(adOrigin));
        if (byLink) {
            QVERIFY2(QTest::qWaitFor([&] { return sent() == frames; }, Deadline::Download),
                     qPrintable(u"the server holds %1 of the %2 downloads"_s.arg(sent()).arg(frames)));
            page->runScript(u"document.getElementById('ad').contentWindow.postMessage('remove', '*');"_s);
        }
        // The frames are gone; then the marker.
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/flood-removed"_s), 1, Deadline::Download);
        m_operator->releaseAnswers();
        const auto questions = [this] {
            const QList<DownloadItem *> items = m_downloads->window()->items();
            return int(std::count_if(items.cbegin(), items.cend(), [](DownloadItem *i) { return i->isAsking(); }));
        };
        if (byLink) {
            const auto heard = [&] { return m_downloads->droppedCount() + m_downloads->refusedCount() + questions(); };
            QVERIFY2(QTest::qWaitFor([&] { return heard() == frames; }, Deadline::Download),
                     qPrintable(u"the client heard of %1 of the %2 downloads"_s.arg(heard()).arg(frames)));
            QCOMPARE(m_downloads->droppedCount(), frames);
        }
        QCOMPARE(filesAfterMarker(page), QStringList());
        QVERIFY2(questions() <= 5, qPrintable(u"%1 questions open at once, more than five"_s.arg(questions())));
        QCOMPARE(page->url(), m_operator->url(u"/lobby-with-ad.html"_s));
    }

    // Downloads the lobby asks for without the player, from frames that stay:
    // five questions open at once, the rest refused without one and counted.
    void floodIsAskedFiveTimesThenRefused()
    {
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Refused a download without asking.*"_s));
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        page->runScript(uR"(
            for (let i = 0; i < 8; ++i) {
                const f = document.createElement('iframe');
                f.src = '%1?flood=' + i;
                document.body.appendChild(f);
            }
        )"_s.arg(QString::fromLatin1(DemoOperator::PatchPath)));
        const auto questions = [this] {
            const QList<DownloadItem *> items = m_downloads->window()->items();
            return int(std::count_if(items.cbegin(), items.cend(), [](DownloadItem *i) { return i->isAsking(); }));
        };
        const auto heard = [&] { return questions() + m_downloads->refusedCount() + m_downloads->droppedCount(); };
        QVERIFY2(QTest::qWaitFor([&] { return heard() == 8; }, Deadline::Download),
                 qPrintable(u"the client heard of %1 of the 8 downloads"_s.arg(heard())));
        QCOMPARE(m_downloads->droppedCount(), 0);
        QVERIFY2(questions() == 5, qPrintable(u"%1 questions open at once, not at most five"_s.arg(questions())));
        QCOMPARE(m_downloads->refusedCount(), 3);
        QCOMPARE(started.count(), 5);
        QCOMPARE(filesAfterMarker(page), QStringList());
        // An answered question makes room for one more.
        QTest::mouseClick(m_downloads->window()->items().constFirst()->findChild<QPushButton *>(u"cancelButton"_s),
                          Qt::LeftButton);
        page->runScript(u"const f = document.createElement('iframe'); f.src = '%1?flood=late';"
                        " document.body.appendChild(f);"_s.arg(QString::fromLatin1(DemoOperator::PatchPath)));
        QTRY_COMPARE_WITH_TIMEOUT(questions(), 5, Deadline::Download);
        QCOMPARE(m_downloads->refusedCount(), 3);
    }

    // The player's 允许 lets that one download start: the page asking for the
    // same address again is asked about again.
    void anAllowanceIsUsedUp()
    {
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        DownloadItem *question = startDownloadUnasked(page, QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(question);
        QVERIFY(question->isAsking());
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        QTest::mouseClick(question->findChild<QPushButton *>(u"allowButton"_s), Qt::LeftButton);
        QVERIFY(started.wait(Deadline::PageLoad));
        auto *allowed = started.at(0).at(0).value<DownloadItem *>();
        QTRY_COMPARE_WITH_TIMEOUT(allowed->statusText(), Completed, Deadline::Download);

        DownloadItem *again = startDownloadUnasked(page, QString::fromLatin1(DemoOperator::PatchPath));
        QVERIFY(again);
        QVERIFY2(again->isAsking(), "the player's one 允许 let a later download of the same address start unasked");
        QCOMPARE(filesAfterMarker(page), QStringList{u"quelvard-patch.bin"_s});
    }

    // A pop-up downloads as a browser: its first download starts by itself,
    // also when a form of the pop-up's sent it.
    void popupsFirstFormDownloadStarts()
    {
        PopupBrowserWindow *popup = openPopup();
        QVERIFY(popup);
        const QString path = u"/popup-receipt"_s;
        const auto unserve = serveReceipt(path);
        m_operator->resetRequestCounts();
        DownloadItem *item = postForm(popup->page(), path, false);
        QVERIFY(item);
        QVERIFY2(!item->statusText().startsWith(u"未下载"_s),
                 qPrintable(u"a pop-up's first download, sent by its form, was refused: "_s + item->statusText()));
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);
        QCOMPARE(filesInFolder(), QStringList{u"receipt.bin"_s});
        QCOMPARE(m_operator->requestCount(path, "POST"), 1);
    }

    // A form's download that the player did not start cannot be asked for
    // again without its body: it is refused with a row that says so. One the
    // player started goes as it was sent.
    void formDownloadIsTakenAsSentOrRefused_data()
    {
        QTest::addColumn<bool>("playerStarted");
        QTest::newRow("no input: refused with a message, nothing fetched again") << false;
        QTest::newRow("just after the player's key: fetched as sent") << true;
    }

    void formDownloadIsTakenAsSentOrRefused()
    {
        QFETCH(bool, playerStarted);
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        const QString path = u"/receipt"_s;
        const auto unserve = serveReceipt(path);
        m_operator->resetRequestCounts();
        if (playerStarted)
            QTest::keyClick(QWebEngineView::forPage(page)->window(), Qt::Key_Shift);
        DownloadItem *item = postForm(page, path, true);
        QVERIFY(item);
        QVERIFY(!item->isAsking());
        if (playerStarted) {
            QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);
            QCOMPARE(filesInFolder(), QStringList{u"receipt.bin"_s});
        } else {
            QVERIFY2(item->statusText().startsWith(u"未下载：这个文件是页面提交表单后得到的"_s),
                     qPrintable(item->statusText()));
            QCOMPARE(filesAfterMarker(page), QStringList());
        }
        QCOMPARE(m_operator->requestCount(path, "POST"), 1);
        QCOMPARE(m_operator->requestCount(path, "GET"), 0);
    }

    // However long a name, every row keeps its buttons in sight; the whole
    // name is the row's tooltip and accessible name.
    void longNameKeepsTheButtonsInSight()
    {
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        const QString name = u"x"_s.repeated(241) + u".bin"_s;
        const QString path = u"/long-name"_s;
        m_operator->addPage(path, "application/octet-stream", "long",
                            {{"Content-Disposition", "attachment; filename=" + name.toLatin1()}});
        const auto unserve = qScopeGuard([&] { m_operator->removePage(path); });
        DownloadItem *question = startDownloadUnasked(page, path);
        QVERIFY(question);
        QVERIFY(question->isAsking());
        DownloadShelf *window = m_downloads->window();
        QVERIFY(QTest::qWaitForWindowExposed(window, Deadline::Window));
        QCOMPARE(question->fileName(), name);
        auto *label = question->findChild<QLabel *>(u"fileNameLabel"_s);
        QCOMPARE(label->toolTip(), name);
        QCOMPARE(question->accessibleDescription(), name);
        QVERIFY(label->text() != name);
        for (const char16_t *button : {u"allowButton", u"cancelButton"}) {
            auto *b = question->findChild<QPushButton *>(QString::fromUtf16(button));
            QTRY_VERIFY2_WITH_TIMEOUT(!b->visibleRegion().isEmpty(),
                                      qPrintable(QString::fromUtf16(button) + u": "_s + widgetSeen(b)),
                                      Deadline::UiState);
            QVERIFY(window->rect().contains(QRect(b->mapTo(window, QPoint(0, 0)), b->size())));
        }
        QVERIFY(window->width() <= window->screen()->availableGeometry().width());
        // Where the window may grow, it asks no more room for the long name
        // than for a short one.
        DownloadItem *shortRow = window->addQuestion(u"a.bin"_s);
        QCOMPARE(question->sizeHint().width(), shortRow->sizeHint().width());
        QCOMPARE(question->minimumSizeHint().width(), shortRow->minimumSizeHint().width());
    }

    // Closed, the download window gives its rows back; it never keeps more
    // than a bounded number of ended ones.
    void downloadWindowGivesItsRowsBack()
    {
        DownloadShelf *window = m_downloads->window();
        for (int i = 0; i < 50 + 20; ++i)
            window->addFailure(u"earlier-%1.bin"_s.arg(i), u"下载失败"_s);
        QVERIFY2(window->items().size() == 50,
                 qPrintable(u"the download window keeps %1 ended rows, not 50"_s.arg(window->items().size())));
        QCOMPARE(window->items().constFirst()->fileName(), u"earlier-20.bin"_s);
        QPointer<DownloadItem> question = window->addQuestion(u"asked.bin"_s);
        window->show();
        QVERIFY(window->close());
        QCOMPARE(window->items(), QList<DownloadItem *>());
        // the row itself is freed
        QTRY_VERIFY2_WITH_TIMEOUT(!question, qPrintable(widgetSeen(question)), Deadline::UiState);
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
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Completed, Deadline::Download);
        QCOMPARE(desktop.opened, QList<QUrl>()); // nothing opened by itself

        QTest::mouseClick(item->findChild<QPushButton *>(u"openFolderButton"_s), Qt::LeftButton);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder()).absolutePath())});
        QVERIFY(QFileInfo(desktop.opened.at(0).toLocalFile()).isDir());
    }
    // A body without end is paused before it goes past a bound, with the
    // reason in its row; only the player's 继续下载 resumes it, and past the
    // size it then goes on, while a disk still short of space holds it again.
    void downloadHeldAtItsBound_data()
    {
        QTest::addColumn<DownloadBound::Limits>("limits");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("goesOn"); // after the player's 继续下载

        constexpr qint64 MiB = qint64(1) << 20;
        // Nothing kept free: only the size counts.
        QTest::newRow("grows past 1 MiB: held until the player says")
            << DownloadBound::Limits{0, 0, MiB} << u"已暂停：这个文件已超过"_s << true;
        // More kept free than any disk of the test's has.
        QTest::newRow("would leave less free than kept: held, and again after 继续下载")
            << DownloadBound::Limits{qint64(1) << 60, 5, qint64(1) << 60} << u"已暂停：下载文件夹所在的磁盘只剩"_s
            << false;
    }

    void downloadHeldAtItsBound()
    {
        QFETCH(DownloadBound::Limits, limits);
        QFETCH(QString, says);
        QFETCH(bool, goesOn);
        constexpr qint64 MiB = qint64(1) << 20;

        m_downloads->setLimits(limits);
        QPointer<QWebEngineDownloadRequest> request;
        connect(m_profile->profile(), &QWebEngineProfile::downloadRequested, m_downloads.get(),
                [&request](QWebEngineDownloadRequest *download) { request = download; });
        WebPage *page = openLauncherPage();
        QVERIFY(page);
        DownloadItem *item = startDownload(page, DemoOperator::EndlessPath);
        QVERIFY(item);
        QTRY_VERIFY2_WITH_TIMEOUT(item->isHeld(), qPrintable(item->statusText()), Deadline::Download);
        QVERIFY2(item->statusText().startsWith(says), qPrintable(item->statusText()));
        QVERIFY(request);
        QTRY_VERIFY2_WITH_TIMEOUT(request->isPaused(), qPrintable(u"state %1"_s.arg(int(request->state()))),
                                  Deadline::Download);
        QVERIFY(item->isRunning());
        auto *goOn = item->findChild<QPushButton *>(u"allowButton"_s);
        QVERIFY(goOn && goOn->isVisibleTo(item));
        QCOMPARE(goOn->text(), u"继续下载"_s);
        const qint64 heldAt = request->receivedBytes();
        // Near the bound: the engine tells its progress in steps (the body
        // comes at about 3 MiB/s), never the body without end.
        if (goesOn)
            QVERIFY2(heldAt < limits.askAboveBytes + 8 * MiB, qPrintable(QString::number(heldAt)));

        QTest::mouseClick(goOn, Qt::LeftButton);
        if (goesOn) {
            QTRY_VERIFY2_WITH_TIMEOUT(request->receivedBytes() > heldAt + 4 * DemoOperator::EndlessPiece,
                                      qPrintable(item->statusText()), Deadline::Download);
            QVERIFY(!item->isHeld());
            QVERIFY2(item->statusText().startsWith(u"已下载"_s), qPrintable(item->statusText()));
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(item->isHeld(), qPrintable(item->statusText()), Deadline::Download);
            QTRY_VERIFY2_WITH_TIMEOUT(request->isPaused(), "resumed", Deadline::Download);
            QVERIFY2(item->statusText().startsWith(says), qPrintable(item->statusText()));
        }
        item->cancel();
        QTRY_COMPARE_WITH_TIMEOUT(item->statusText(), Cancelled, Deadline::Download);
    }
};

QUELVARD_WEBTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
