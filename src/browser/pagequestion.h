#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWebEngineView;

// A page's JavaScript dialog (alert, confirm, prompt; a page's question
// before it is left comes as a confirm) as the page asks it, and the
// player's answer. The windows show it; the page only waits for the answer.
struct PageQuestion
{
    enum class Kind { Alert, Confirm, Prompt };

    Kind kind = Kind::Alert;
    QUrl origin; // of the frame that asks, which need not be the page's
    QString message;
    QString defaultText;
    bool offerToStop = false; // offer to stop the page's dialogs
};

struct PageAnswer
{
    bool accepted = false;
    QString text;
    bool stopDialogs = false;
};

// Shows `question` to the player over `view` and returns once it is
// answered, or declined (the page loads something else, the view goes).
using PageQuestionAsker = std::function<PageAnswer(QWebEngineView *view, const PageQuestion &question)>;
