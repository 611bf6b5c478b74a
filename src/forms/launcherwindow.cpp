#include "forms/launcherwindow.h"

#include "ui_launcherwindow.h"

#include "browser/gamehandoff.h"
#include "browser/lobbyrest.h"
#include "browser/mainframeguard.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/artworkpicture.h"
#include "controls/hoststrip.h"
#include "core/hittest.h"
#include "core/lobbynavigation.h"
#include "core/pagesecurity.h"
#include "core/windowgeometry.h"
#include "forms/windowdragger.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

const auto BackgroundScript = u"document.body.style.backgroundColor='#0e0905';"_s;

} // namespace

LauncherWindow::LauncherWindow(const ChannelConfig &channel, ClientProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::LauncherWindow>())
    , m_channel(channel)
{
    m_ui->setupUi(this);
    setMinimumSize(ClientSize);
    resize(ClientSize);
    new WindowDragger(this, [this](QPoint global) { return launcherHitTest(global, frameGeometry()); });

    m_ui->lobbyPanel->createView(profile, u"游戏大厅"_s);
    WebPage *page = m_ui->lobbyPanel->page();
    connect(page, &WebPage::documentComplete, this, &LauncherWindow::adaptDocument);
    m_handOff = new GameHandOff(m_channel, browser());
    guardLobby();
    connect(m_handOff, &GameHandOff::handedOver, this, &QWidget::hide);
    auto *rest = new LobbyRest(page, [view = browser()] { return view->isVisible(); });
    connect(m_handOff, &GameHandOff::lobbyLeftBlank, rest, &LobbyRest::restAfterHandOff);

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
    m_background = loadArtwork(u":/artwork/launcher/background.png"_s, devicePixelRatioF());
    setUpSkins();
}

LauncherWindow::~LauncherWindow() = default;

WebView *LauncherWindow::browser() const
{
    return m_ui->lobbyPanel->view();
}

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
    WebPage *page = m_ui->lobbyPanel->page();
    page->navigate(u"about:blank"_s);
    m_ui->testAddressEdit->hide();
    m_ui->testNavigateButton->hide();

    if (m_channel.traits().testBuild) {
        m_ui->lobbyPanel->load(u"about:blank"_s);
        m_ui->testAddressEdit->show();
        m_ui->testNavigateButton->show();
        return;
    }
    const std::optional<ChannelEntry> entry = m_channel.entry();
    if (!entry) {
        m_ui->lobbyPanel->load(u"about:blank"_s);
        return;
    }
    m_ui->lobbyPanel->load(entry->lobbyUrl);
    if (m_channel.traits().lobbyOutOfSightUntilComplete())
        m_ui->lobbyPanel->setViewOutOfSight(true);
}

void LauncherWindow::adaptDocument()
{
    // The panel hides the scroll bars and brings the view out.
    m_ui->lobbyPanel->page()->runScript(BackgroundScript);
    m_ui->lobbyPanel->setViewOutOfSight(false);
}

void LauncherWindow::openLink(QString ChannelEntry::*address)
{
    const std::optional<ChannelEntry> entry = m_channel.entry();
    if (!entry)
        return;
    // In the client's own world, where the page cannot have replaced
    // window.open.
    const QString target = (*entry).*address;
    m_ui->lobbyPanel->page()->runWindowScript(openWindowScript(target), QUrl(target));
}

void LauncherWindow::guardLobby()
{
    m_hostStrip = new HostStrip(m_ui->lobbyPanel);
    m_hostStrip->setObjectName(u"hostStrip"_s);
    m_hostStrip->setAccessibleName(u"网站"_s);
    m_hostStrip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hostStrip->setContentsMargins(8, 3, 8, 3);
    m_hostStrip->setStyleSheet(u"#hostStrip { background-color: #f2e6c9; color: #3a2410; }"_s);
    m_hostStrip->setGeometry(0, 0, m_ui->lobbyPanel->width(), m_hostStrip->sizeHint().height());
    m_hostStrip->hide();

    // The test build goes anywhere it is sent.
    if (m_channel.traits().testBuild)
        return;
    WebPage *page = m_ui->lobbyPanel->page();
    page->guard()->addGuard([channel = m_channel](const MainFrameGuard::Navigation &navigation) {
        return lobbyMayShow(channel, navigation.request) ? MainFrameGuard::Verdict::Pass
                                                         : MainFrameGuard::Verdict::Refuse;
    });
    connect(page, &QWebEnginePage::urlChanged, this, &LauncherWindow::showHostOf);
}

void LauncherWindow::showHostOf(const QUrl &url)
{
    const bool foreign = isWebAddress(url) && !isChannelPage(m_channel, url);
    m_hostStrip->setStrip(foreign ? hostStripText(url) : QString(), shownHost(url));
    m_hostStrip->setVisible(foreign);
    m_hostStrip->raise();
}

void LauncherWindow::navigateToTestAddress()
{
    m_ui->lobbyPanel->load(m_ui->testAddressEdit->text());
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
    // One pixel a point whatever the picture's density: the shape is in the
    // window's points, as its size is. Nearest-neighbour scaling keeps the
    // alpha channel at 0 or 255.
    QImage scaled = background.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(1);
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
    // Placed before the window is mapped: a move right after mapping races
    // the window manager, which may leave Qt with a stale window position.
    if (visible && !m_centred) {
        m_centred = true;
        if (const QScreen *target = screen())
            move(firstShowPosition(size(), target->availableGeometry()));
    }
    QWidget::setVisible(visible);
}

void LauncherWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit exitRequested();
}
