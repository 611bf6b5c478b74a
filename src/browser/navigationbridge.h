#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>


class QWebChannel;
class QWebEnginePage;

// Hears, through a script in the client's isolated world of every frame,
// of navigations to addresses the engine does not load itself, with the
// address exactly as the page wrote it. Page scripts cannot reach it.
class NavigationBridge : public QObject
{
    Q_OBJECT

public:
    // Installs the frame script and the channel on `page`, in `world`.
    NavigationBridge(QWebEnginePage *page, quint32 world);

    // Frames also report web addresses that hold one of `marks`, from the
    // next document on.
    void setWebAddressMarks(const QStringList &marks);
    // The channel of `world`, for the page's other client objects. Objects
    // must be registered before the page loads a document.
    QWebChannel *channel() const { return m_channel; }

    // Called by the frame script.
    Q_INVOKABLE void report(const QString &address, bool isMainFrame, const QString &senderOrigin);
    // The top frame's web navigation about to start, as its document wrote it.
    Q_INVOKABLE void written(const QString &address) { emit addressWritten(address); }

signals:
    void navigationSeen(const QString &address, bool isMainFrame, const QUrl &sender);
    void addressWritten(const QString &address);

private:
    void installScript();

    QWebEnginePage *m_page;
    QWebChannel *m_channel;
    quint32 m_world;
    QStringList m_webAddressMarks;
};
