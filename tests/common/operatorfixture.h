#pragma once

#include "browser/clientprofile.h"
#include "core/channeltable.h"
#include "demooperator.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"

#include <QString>

#include <memory>

// The hosts of a channel that are all the server on `port`.
inline ChannelHosts demoHosts(quint16 port)
{
    ChannelHosts hosts;
    hosts.channel = QStringLiteral("127.0.0.1:%1").arg(port);
    hosts.operatorTag = QStringLiteral("demo");
    return hosts;
}

// The set-up the web tests share: the demo operator, quiet, on an ephemeral
// port; the client's profile, in the folders tests/run-isolated makes for the
// run; the pop-ups the test opens; and the order they go in. A test class
// derives from QObject and from this, then calls startOperator() first in its
// initTestCase(), closeWindows() last in its cleanup() and stopOperator() in
// its cleanupTestCase().
class OperatorFixture
{
public:
    virtual ~OperatorFixture() = default;

protected:
    std::unique_ptr<DemoOperator> m_operator;
    std::unique_ptr<ClientProfile> m_profile;
    // Pop-ups of the test's own, not of a client run; made by openPopupWindows().
    std::unique_ptr<PopupWindows> m_popups;

    // False when the operator cannot listen.
    [[nodiscard]] bool startOperator()
    {
        m_operator = std::make_unique<DemoOperator>();
        m_operator->setQuiet(true);
        if (!m_operator->start())
            return false;
        m_profile = std::make_unique<ClientProfile>();
        return true;
    }

    void openPopupWindows() { m_popups = std::make_unique<PopupWindows>(*m_profile); }

    // The row's windows go, and the next row counts its own requests.
    virtual void closeWindows()
    {
        if (m_popups) {
            for (PopupBrowserWindow *popup : m_popups->windows())
                delete popup;
        }
        m_operator->resetRequestCounts();
    }

    // The profile goes before the server its pages were loaded from.
    virtual void stopOperator()
    {
        m_popups.reset();
        m_profile.reset();
        m_operator.reset();
    }

    // Channel `id` with its hosts on the operator.
    ChannelConfig demoChannel(int id) const { return ChannelConfig{id, demoHosts(m_operator->port())}; }

    QString origin() const { return m_operator->origin(); }
    // The same server under a host that is not the channel's.
    QString foreignOrigin() const { return QStringLiteral("http://localhost:%1").arg(m_operator->port()); }
};
