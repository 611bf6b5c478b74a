#include "browser/pagerest.h"

#include "browser/webpage.h"

#include <QTimer>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

// How long a blank page after a hand-off may take to be committed.
constexpr std::chrono::milliseconds RetryInterval{200};
constexpr int MaxTries = 50;

bool isBlank(const QUrl &url)
{
    return url == QUrl(u"about:blank"_s);
}

} // namespace

PageRest::PageRest(WebPage *page, std::function<bool()> shown)
    : QObject(page)
    , m_page(page)
    , m_shown(std::move(shown))
{
    connect(page, &QWebEnginePage::recommendedStateChanged, this, &PageRest::followRecommendedState);
    // Shown with the launcher (a visible page is always active), loaded or
    // gone elsewhere: in use again until the next hand-off. Woken while the
    // launcher is away and the page still blank, as the engine does when the
    // game's view is shown, it goes back to rest at the next recommendation.
    connect(page, &QWebEnginePage::lifecycleStateChanged, this, [this](QWebEnginePage::LifecycleState state) {
        if (state == QWebEnginePage::LifecycleState::Active && m_shown())
            m_resting = false;
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!isBlank(url))
            m_resting = false;
    });
    // The engine hears of a load the client asks for only a moment later: a
    // page put to rest in between would lose it.
    connect(page, &WebPage::loadAsked, this, [this] { m_resting = false; });
    // Any navigation puts the page to use again; told before it starts.
    connect(page, &WebPage::beforeNavigate, this, [this] { m_resting = false; });
}

void PageRest::restWhileAway()
{
    m_resting = true;
    m_tries = 0;
    followRecommendedState();
}

void PageRest::followRecommendedState()
{
    // The engine recommends Frozen, then Discarded, and keeps a page active
    // while pop-ups it opened still refer to it; a load or a show revives it.
    if (!m_resting || m_shown())
        return;
    // A page put to rest before its blank document is committed would come
    // back as it was, and the blank load's end is not always reported:
    // look again a little later.
    if (!isBlank(m_page->history()->currentItem().url())) {
        if (++m_tries <= MaxTries)
            QTimer::singleShot(RetryInterval, this, &PageRest::followRecommendedState);
        return;
    }
    m_page->setLifecycleState(m_page->recommendedState());
}
