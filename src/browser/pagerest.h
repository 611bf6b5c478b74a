#pragma once

#include <QObject>

#include <functional>

class WebPage;

// Lets the engine freeze and then discard a blank page left behind while its
// window is away (the lobby's after a hand-off, the game's after the way back
// to the lobby), so its renderer does not stay for nothing. A load, a
// navigation, or the page shown again puts it back in use until it is left
// again.
class PageRest : public QObject
{
    Q_OBJECT

public:
    // Made a child of `page`; `shown` says whether its window shows it.
    PageRest(WebPage *page, std::function<bool()> shown);

    // The hand-off has left the page on its blank document: put it to rest
    // as the engine recommends, once that document is committed.
    void restWhileAway();

private:
    void followRecommendedState();

    WebPage *m_page;
    std::function<bool()> m_shown;
    // A hand-off blanked the page, and it was neither shown nor used since.
    bool m_resting = false;
    int m_tries = 0;
};
