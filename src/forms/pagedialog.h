#pragma once

#include "browser/pagequestion.h"

#include <QFrame>

class QWebEngineView;

// A page's JavaScript dialog, shown over the page inside its own window
// rather than as a modal window: only the view waits, so the window's own
// controls, its keys, the tray and every way out keep working.
class PageDialog : public QFrame
{
    Q_OBJECT

public:
    using Kind = PageQuestion::Kind;
    using Question = PageQuestion;
    using Answer = PageAnswer;

    // Shows `question` over `view` and waits in a local event loop until the
    // player answers, the page loads something else, the view goes or the
    // client ends; anything but an answer declines.
    static Answer ask(QWebEngineView *view, const Question &question);

signals:
    void answered(const PageDialog::Answer &answer);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PageDialog(const Question &question, const QUrl &pageUrl, QWidget *parent);
    void answer(bool accepted);

    Kind m_kind;
    class QLineEdit *m_text = nullptr;
    class QCheckBox *m_stop = nullptr;
};
