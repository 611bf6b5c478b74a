/*
 * Paints a frameless window in the shape of its artwork and holds the lobby page in a panel inside
 * it. The constructor builds the form, hosts the page and connects the buttons and page signals
 * before it starts the lobby; a return from the game starts it again through the same method.
 * Buttons act by asking the lobby to open an address from its channel. The artwork, the window's
 * size and the controls that are not hidden together decide the mask, which is worked out again at
 * each resize.
 */
#include "forms/launcherwindow.h"

#include "ui_launcherwindow.h"

#include "browser/lobbypage.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/artworkpicture.h"
#include "controls/hoststrip.h"
#include "core/hittest.h"
#include "forms/windowdragger.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

LauncherWindow::LauncherWindow(std::unique_ptr<LobbyPage> lobby, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::LauncherWindow>())
    , m_lobby(std::move(lobby))
{
    m_ui->setupUi(this);
    setMinimumSize(ClientSize);
    resize(ClientSize);
    // The frame is read at each call, so the hit test still holds after the window has moved.
    new WindowDragger(this, [this](QPoint global) { return launcherHitTest(global, frameGeometry()); });

    m_ui->lobbyPanel->host(*m_lobby);
    // The panel hides the scroll bars and brings the view out.
    connect(m_lobby->page(), &WebPage::documentComplete, this,
            [this] { m_ui->lobbyPanel->setViewOutOfSight(false); });
    setUpHostStrip();

    // The page is also the context object of the link connections, so they end with it and the
    // copied pointer is not used afterwards. Each lambda names the channel field to open, and the
    // address is looked up at the click.
    LobbyPage *lobbyPage = m_lobby.get();
    connect(m_ui->closeButton, &SkinButton::clicked, this, &QWidget::close);
    connect(m_ui->homeButton, &SkinButton::clicked, lobbyPage,
            [lobbyPage] { lobbyPage->openLink(&ChannelEntry::homeUrl); });
    connect(m_ui->rechargeButton, &SkinButton::clicked, lobbyPage,
            [lobbyPage] { lobbyPage->openLink(&ChannelEntry::rechargeUrl); });
    connect(m_ui->serviceButton, &SkinButton::clicked, lobbyPage,
            [lobbyPage] { lobbyPage->openLink(&ChannelEntry::serviceUrl); });
    connect(m_ui->forumButton, &SkinButton::clicked, lobbyPage,
            [lobbyPage] { lobbyPage->openLink(&ChannelEntry::forumUrl); });
    connect(m_ui->testNavigateButton, &QPushButton::clicked, this,
            [this] { m_lobby->load(m_ui->testAddressEdit->text()); });

    // Comes after the connections above, so that no signal of the first load is missed.
    startLobby();
    // The artwork is decoded while the lobby's request is under way.
    m_background = loadArtwork(u":/artwork/launcher/background.png"_s, devicePixelRatioF());
    setUpSkins();
}

// Runs before the members are destroyed and before QWidget deletes its other children, so the
// lobby object is still alive. The host strip is the panel's child and goes with it.
LauncherWindow::~LauncherWindow()
{
    // The page goes with its panel, while the widgets it writes to exist.
    delete m_ui->lobbyPanel;
}

WebView *LauncherWindow::browser() const
{
    return m_ui->lobbyPanel->view();
}

void LauncherWindow::setUpSkins()
{
    SkinButton::loadSkins(u":/artwork/launcher/"_s, {{m_ui->closeButton, "close"},
                                                     {m_ui->homeButton, "home"},
                                                     {m_ui->rechargeButton, "recharge"},
                                                     {m_ui->serviceButton, "service"},
                                                     {m_ui->forumButton, "forum"}});
}

// The channel and the out-of-sight choice are read only after start(). A view moved out of sight
// here comes back at documentComplete.
void LauncherWindow::startLobby()
{
    m_lobby->start();
    const bool testBuild = m_lobby->channel().traits().testBuild;
    m_ui->testAddressEdit->setVisible(testBuild);
    m_ui->testNavigateButton->setVisible(testBuild);
    if (m_lobby->outOfSightUntilComplete())
        m_ui->lobbyPanel->setViewOutOfSight(true);
}

void LauncherWindow::returnToLobby()
{
    startLobby();
    show();
    raise();
    activateWindow();
}

void LauncherWindow::setUpHostStrip()
{
    m_hostStrip = new HostStrip(m_ui->lobbyPanel);
    m_hostStrip->setObjectName(u"hostStrip"_s);
    m_hostStrip->setAccessibleName(u"网站"_s);
    m_hostStrip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hostStrip->setContentsMargins(8, 3, 8, 3);
    m_hostStrip->setStyleSheet(u"#hostStrip { background-color: #f2e6c9; color: #3a2410; }"_s);
    // Measured after the margins and style are set, since both count in the size hint. The strip
    // lies over the page and takes no room from it.
    m_hostStrip->setGeometry(0, 0, m_ui->lobbyPanel->width(), m_hostStrip->sizeHint().height());
    m_hostStrip->hide();
    connect(m_lobby.get(), &LobbyPage::foreignSiteShown, this, &LauncherWindow::showSite);
}

// An empty site hides the strip. It is raised each time, as something else in the panel may have
// come to the front since.
void LauncherWindow::showSite(const QString &site, const QString &host)
{
    m_hostStrip->setStrip(site, host);
    m_hostStrip->setVisible(!site.isEmpty());
    m_hostStrip->raise();
}

QList<QRect> LauncherWindow::controlRects() const
{
    // Hidden controls (the test box outside the test build) leave the artwork
    // its shape.
    QList<QRect> rects;
    // Direct children only: their geometry is in the window's coordinates, while a deeper widget's
    // is in its parent's. isHidden() is used because isVisible() is false for every child until
    // the window itself shows.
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
    // A picture of 2268 by 1382 pixels at ratio 2, scaled to 1134 by 691, would keep its ratio and
    // stand for half the window.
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
    // Stretched to the whole window without keeping proportions, as shapeFor() does, so that
    // picture and mask coincide.
    painter.drawPixmap(rect(), m_background);
}

void LauncherWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt holds back the resize event of a window not yet shown, so the constructor's resize gets
    // here after the artwork is loaded.
    setMask(shapeFor(m_background.toImage(), size(), controlRects()));
}

void LauncherWindow::setVisible(bool visible)
{
    // Placed before the base class shows it, so the window does not appear elsewhere and jump.
    if (visible)
        m_firstShow.place(this, screenArea(this));
    QWidget::setVisible(visible);
}

void LauncherWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit exitRequested();
}
