#include "browser/pagedialogs.h"

#include "browser/clientprofile.h"
#include "core/logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineView>

PageDialogs::PageDialogs(QWebEnginePage *page, ClientProfile &profile)
    : QObject(page)
    , m_page(page)
    , m_profile(profile)
{
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_stopped = false; });
}

void PageDialogs::leaveUnattended()
{
    m_unattended = true;
    emit dismissRequested();
}

PageAnswer PageDialogs::unattendedAnswer(const PageQuestion &question)
{
    // The engine asks its question before a page is left as a confirm, in
    // these words.
    static const QString leaveQuestion = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    PageAnswer answer;
    answer.accepted = question.kind == PageQuestion::Kind::Confirm && question.message == leaveQuestion;
    return answer;
}

PageAnswer PageDialogs::ask(PageQuestion question)
{
    if (m_unattended)
        return unattendedAnswer(question);
    // Dialogs one after another: offer to stop them, as browsers do.
    constexpr qint64 QuickSuccessionMs = 5000;
    QWebEngineView *view = QWebEngineView::forPage(m_page);
    // A copy: the asker waits in an event loop, where it may be replaced.
    const PageQuestionAsker asker = m_profile.questionAsker();
    if (m_stopped || !view || !asker)
        return {};
    question.offerToStop = m_lastClosed.isValid() && m_lastClosed.elapsed() < QuickSuccessionMs;
    m_open = true;
    emit opened();
    const QPointer<PageDialogs> alive(this);
    const PageAnswer answer = asker(view, question);
    if (!alive)
        return {};
    m_open = false;
    m_lastClosed.start();
    emit closed();
    if (answer.stopDialogs) {
        qCInfo(lcNavigation).noquote() << "The player stopped the dialogs of" << m_page->url().toDisplayString();
        m_stopped = true;
    }
    return answer;
}
