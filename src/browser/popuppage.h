#pragma once

#include "browser/pageowner.h"

// A page that a page of the client opened in a window of its own. It goes
// only to web addresses, in use from the start, and never accepts a
// certificate the engine refused.
class PopupPage : public PageOwner
{
    Q_OBJECT

public:
    explicit PopupPage(ClientProfile &profile, QObject *parent = nullptr);

    // Whether the load under way, or the last one, was refused for its
    // certificate.
    bool isCertificateRefused() const { return m_certificateRefused; }

signals:
    // The page's address or its certificate's verdict changed.
    void securityChanged();

private:
    bool m_certificateRefused = false;
};
