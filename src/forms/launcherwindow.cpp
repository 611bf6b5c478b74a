#include "forms/launcherwindow.h"

#include "ui_launcherwindow.h"

#include "browser/webpage.h"
#include "browser/webview.h"
#include "forms/gamewindow.h"
#include "forms/handoff.h"
#include "forms/keyfilter.h"
#include "forms/windowgeometry.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWebEngineSettings>
#include <QTimer>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcHandOff, "quelvard.handoff")

// The browser reaches 3 px past each edge of its panel, which clips the
// engine's own edge.
constexpr QPoint BrowserPosition{-3, -3};
constexpr int BrowserMargin = 3;
// How long a blank page after a hand-off may take to be committed.
constexpr std::chrono::milliseconds RestRetryInterval{200};
constexpr int MaxRestTries = 50;
// Channel 1's lobby loads out of sight until its first document is complete.
constexpr int OutOfSightLeft = -1000;

const auto BackgroundScript = u"document.body.style.backgroundColor='#0e0905';"_s;

} // namespace

LauncherWindow::LauncherWindow(const ChannelConfig &channel, ClientProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::LauncherWindow>())
    , m_channel(channel)
    , m_dragger(this)
{
    m_ui->setupUi(this);
    setMinimumSize(ClientSize);
    resize(ClientSize);
    setMouseTracking(true);

    m_browser = new WebView(profile, m_ui->lobbyPanel);
    m_browser->setGeometry(QRect(BrowserPosition, m_ui->lobbyPanel->size()
                                                      + QSize(2 * BrowserMargin, 2 * BrowserMargin)));
    WebPage *page = m_browser->webPage();
    // The link buttons open their windows from a script the client runs, with
    // no gesture of the player's in the page: this page alone may.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    connect(page, &WebPage::documentComplete, this, &LauncherWindow::adaptDocument);
    connect(page, &QWebEnginePage::recommendedStateChanged, this,
            &LauncherWindow::followRecommendedState);
    // Revived by a load, or gone elsewhere: in use again until the next hand-off.
    connect(page, &QWebEnginePage::lifecycleStateChanged, this,
            [this](QWebEnginePage::LifecycleState state) {
        if (state == QWebEnginePage::LifecycleState::Active)
            m_restAfterHandOff = false;
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (url != QUrl(u"about:blank"_s))
            m_restAfterHandOff = false;
    });
    page->setNavigationHandler([this](const QString &address, bool, const QUrl &sender) {
        // Any navigation puts the page to use again; told before it starts.
        m_restAfterHandOff = false;
        return handOff(address, sender);
    });
    // Channel 1's lobby may put the game in a frame: frames report it too.
    if (m_channel.id == DirectHandOffChannelId)
        page->setReportedWebAddressMarks({QString::fromLatin1(ProductTag)});

    connect(m_ui->closeButton, &SkinButton::clicked, this, &QWidget::close);
    connect(m_ui->homeButton, &SkinButton::clicked, this, [this] { openLink(&ChannelEntry::homeUrl); });
    connect(m_ui->rechargeButton, &SkinButton::clicked, this,
            [this] { openLink(&ChannelEntry::rechargeUrl); });
    connect(m_ui->serviceButton, &SkinButton::clicked, this,
            [this] { openLink(&ChannelEntry::serviceUrl); });
    connect(m_ui->forumButton, &SkinButton::clicked, this, [this] { openLink(&ChannelEntry::forumUrl); });
    connect(m_ui->testNavigateButton, &QPushButton::clicked, this,
            &LauncherWindow::navigateToTestAddress);

    startLobby();
    // The artwork is decoded while the lobby's request is under way.
    m_background.load(u":/artwork/launcher/background.png"_s);
    setUpSkins();
}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setUpSkins()
{
    m_ui->closeButton->loadSkins(u":/artwork/launcher/close"_s);
    m_ui->homeButton->loadSkins(u":/artwork/launcher/home"_s);
    m_ui->rechargeButton->loadSkins(u":/artwork/launcher/recharge"_s);
    m_ui->serviceButton->loadSkins(u":/artwork/launcher/service"_s);
    m_ui->forumButton->loadSkins(u":/artwork/launcher/forum"_s);
}

void LauncherWindow::startLobby()
{
    WebPage *page = m_browser->webPage();
    page->navigate(u"about:blank"_s);
    m_ui->testAddressEdit->hide();
    m_ui->testNavigateButton->hide();

    if (m_channel.id == TestChannelId) {
        page->navigate(u"about:blank"_s);
        m_ui->testAddressEdit->show();
        m_ui->testNavigateButton->show();
        return;
    }
    if (const std::optional<ChannelEntry> entry = m_channel.entry()) {
        page->navigate(entry->lobbyUrl);
        if (m_channel.id == DirectHandOffChannelId)
            m_browser->move(OutOfSightLeft, BrowserPosition.y());
    }
}

void LauncherWindow::adaptDocument()
{
    WebPage *page = m_browser->webPage();
    page->runScript(BackgroundScript);
    page->applyOverflowRule();
    m_browser->move(BrowserPosition.x(), m_browser->y());
}

void LauncherWindow::setGameWindow(GameWindow *game)
{
    m_game = game;
    game->keyFilter()->cover(this);
}

bool LauncherWindow::handOff(const QString &address, const QUrl &sender)
{
    const HandOff request = decideHandOff(m_channel, address, sender);
    switch (request.verdict) {
    case HandOff::Verdict::NotMarked:
        return false;
    case HandOff::Verdict::ForeignSender:
        qCInfo(lcHandOff).noquote() << "Ignored a request for the game from" << sender.toString()
                                    << "which is not on the operator's hosts";
        return false;
    case HandOff::Verdict::NotWebAddress:
        qCInfo(lcHandOff).noquote() << "Ignored a request for the game from" << sender.toString()
                                    << "whose game address is not a web address";
        return false;
    case HandOff::Verdict::Accepted:
        break;
    }

    // Stop first: a stop after the blank load would cancel it.
    WebPage *page = m_browser->webPage();
    page->stop();
    if (m_channel.id != DirectHandOffChannelId) {
        page->navigate(u"about:blank"_s);
        m_restAfterHandOff = true;
        m_restTries = 0;
    }
    // The game's request goes out first: showing a window takes a while,
    // and the request need not wait for it.
    if (m_game)
        m_game->loadGame(request.gameAddress);
    hide();
    followRecommendedState();
    if (m_game) {
        m_game->show();
        m_game->activateWindow();
    }
    return true;
}

void LauncherWindow::followRecommendedState()
{
    // Only the blank page: a lobby that stays (channel 1) keeps running.
    // The engine recommends Frozen, then Discarded, and keeps a page active
    // while pop-ups it opened still refer to it; a load or a show revives it.
    if (!m_restAfterHandOff || isVisible())
        return;
    WebPage *page = m_browser->webPage();
    // A page put to rest before its blank document is committed would come
    // back as the lobby, and the blank load's end is not always reported:
    // look again a little later.
    if (page->history()->currentItem().url() != QUrl(u"about:blank"_s)) {
        if (++m_restTries <= MaxRestTries)
            QTimer::singleShot(RestRetryInterval, this, &LauncherWindow::followRecommendedState);
        return;
    }
    page->setLifecycleState(page->recommendedState());
}

void LauncherWindow::openLink(QString ChannelEntry::*address)
{
    if (const std::optional<ChannelEntry> entry = m_channel.entry())
        m_browser->webPage()->runScript(openWindowScript((*entry).*address));
}

void LauncherWindow::navigateToTestAddress()
{
    m_browser->webPage()->navigate(m_ui->testAddressEdit->text());
}

QList<QRect> LauncherWindow::controlRects() const
{
    // Hidden controls (the test box outside the test build) leave the artwork
    // its shape.
    QList<QRect> rects;
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            rects.append(child->geometry());
    }
    return rects;
}

QRegion LauncherWindow::shapeFor(const QImage &background, QSize size, const QList<QRect> &controls)
{
    // Nearest-neighbour scaling keeps the alpha channel at 0 or 255.
    const QImage scaled = background.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRegion shape(QBitmap::fromImage(scaled.createAlphaMask()));
    for (const QRect &control : controls)
        shape += control;
    return shape;
}

void LauncherWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_background);
}

void LauncherWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(shapeFor(m_background.toImage(), size(), controlRects()));
}

void LauncherWindow::setVisible(bool visible)
{
    if (visible)
        m_restAfterHandOff = false;
    // Placed before the window is mapped: a move right after mapping races
    // the window manager, which may leave Qt with a stale window position.
    if (visible && !m_centred) {
        m_centred = true;
        if (const QScreen *target = screen())
            move(centredIn(size(), target->availableGeometry()).topLeft());
    }
    QWidget::setVisible(visible);
}

void LauncherWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit exitRequested();
}

void LauncherWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    m_dragger.press(launcherHitTest(global, frameGeometry()), global);
}

void LauncherWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_dragger.move(global))
        return;
    if (event->buttons() == Qt::NoButton)
        setCursor(cursorFor(launcherHitTest(global, frameGeometry())));
}

void LauncherWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragger.release();
    QWidget::mouseReleaseEvent(event);
}
