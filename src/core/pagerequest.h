#pragma once

#include <QString>
#include <QUrl>

// A main-frame request of a page, as the engine reports it when the request
// is about to go out (also for each redirect).
struct PageRequest
{
    QUrl destination;
    // The client's own load, a reload or a step in history.
    bool clientStep = false;
    // The origin of the document that started the request (for a redirect:
    // the chain's first request), as the engine names it and written as the
    // client writes origins (shownOrigin). A page's script cannot choose it:
    // a frame or window of another site is named as itself.
    QUrl initiator;
    // The page shown while the request is on its way.
    QUrl shownPage;
    // For a redirect: the address that redirected.
    QUrl redirectedFrom;
    // The address as the shown document wrote it, where its frame script
    // told: QUrl decodes what the page escaped (`q%76rd` becomes `qvrd`).
    QString written;
};
