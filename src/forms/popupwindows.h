#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class ClientProfile;
class PopupBrowserWindow;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWidget;

Q_MOC_INCLUDE("forms/popupbrowserwindow.h")

// Owns the client's pop-up windows: opens the windows that watched pages ask
// for, and the pages in them, in browser windows on the client's profile.
// Only http and https addresses open, and a blank window that the player's
// click opened (it is sent to its address a moment later). At most MaxOpen
// are open at once; more are refused.
//
// Whether a page may open windows without the player's gesture is the
// page's engine setting; the launcher turns it on only while its link
// buttons' script runs.
class PopupWindows : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxOpen = 8;

    explicit PopupWindows(ClientProfile &profile, QObject *parent = nullptr);
    // Closes the windows: their pages must go before the profile.
    ~PopupWindows() override;

    // Opens the windows that `page` asks for. The pages of pop-ups are
    // watched from the start.
    void watch(QWebEnginePage *page);

    QList<PopupBrowserWindow *> windows() const;

    // The work area of the screen that holds `window` (null when the opener
    // has no window): its available geometry by default.
    using WorkAreaProvider = std::function<QRect(const QWidget *window)>;
    void setWorkAreaProvider(WorkAreaProvider provider);
    QRect workAreaFor(const QWidget *window) const;

signals:
    void opened(PopupBrowserWindow *window);
    void refused(const QUrl &url);

private:
    void open(QWebEngineNewWindowRequest &request, QWebEnginePage *opener);
    void followPageGeometry(PopupBrowserWindow *window, const QRect &requested);
    QMargins decorationOf(const PopupBrowserWindow *window) const;
    void learnDecoration(const PopupBrowserWindow *window);

    ClientProfile &m_profile;
    QList<QPointer<PopupBrowserWindow>> m_windows;
    WorkAreaProvider m_workAreaProvider;
    // The window manager's frame around a pop-up, as last seen; guessed
    // until a pop-up has been shown.
    QMargins m_decoration{4, 24, 4, 4};
};
