/*
 * Shows a page's question as a translucent layer with a box in its middle, and gives the player's
 * answer back to the caller as a return value. The static ask() creates the dialog, disables the
 * view and runs a local event loop; buttons and keys all end in answer(), whose signal fills the
 * result and stops that loop. Other events can stop it too, and then the result keeps its
 * defaults. ask() also deletes the dialog, after the loop has returned.
 */
#include "forms/pagedialog.h"

#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "core/dialogtext.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

PageDialog::PageDialog(const Question &question, const QUrl &pageUrl, QWidget *parent)
    : QFrame(parent)
    , m_kind(question.kind)
{
    setObjectName(u"pageDialog"_s);
    setAccessibleName(u"网页对话框"_s);
    // The selectors match the object names, so the dark layer's colour does not spread to the
    // widgets inside it.
    setStyleSheet(u"#pageDialog { background-color: rgba(0, 0, 0, 120); }"
                  " #dialogBox { background-color: #f2e6c9; border: 1px solid #6b4a22; }"
                  " #dialogBox QLabel { color: #3a2410; }"_s);

    auto *box = new QFrame(this);
    box->setObjectName(u"dialogBox"_s);
    box->setMinimumWidth(360);
    box->setMaximumWidth(520);
    auto *origin = new QLabel(u"%1 显示："_s.arg(dialogSpeaker(question.origin, pageUrl)), box);
    origin->setObjectName(u"dialogOrigin"_s);
    auto *message = new QLabel(shownDialogMessage(question.message), box);
    message->setObjectName(u"dialogMessage"_s);
    for (QLabel *label : {origin, message}) {
        // Page text: never markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont bold = origin->font();
    bold.setBold(true);
    origin->setFont(bold);

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(origin);
    layout->addWidget(message);
    // m_text stays null for the other kinds, and m_stop when stopping is not offered; answer()
    // relies on both.
    if (question.kind == Kind::Prompt) {
        m_text = new QLineEdit(shownDialogDefault(question.defaultText), box);
        m_text->setObjectName(u"dialogText"_s);
        m_text->setAccessibleName(u"输入"_s);
        layout->addWidget(m_text);
    }
    if (question.offerToStop) {
        m_stop = new QCheckBox(u"禁止此页再显示对话框"_s, box);
        m_stop->setObjectName(u"stopDialogsBox"_s);
        layout->addWidget(m_stop);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(u"确定"_s, box);
    ok->setObjectName(u"dialogOkButton"_s);
    ok->setDefault(true);
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { answer(true); });
    // An alert has nothing to decline, so it gets no cancel button.
    if (question.kind != Kind::Alert) {
        auto *cancel = new QPushButton(u"取消"_s, box);
        cancel->setObjectName(u"dialogCancelButton"_s);
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    }
    layout->addLayout(buttons);

    auto *centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(box, 0, Qt::AlignCenter);
    centre->addStretch();

    // Focus must be inside the dialog for keys to reach it: those the focused child leaves
    // unhandled go up to keyPressEvent().
    if (m_text)
        m_text->setFocus();
    else
        ok->setFocus();
}

void PageDialog::answer(bool accepted)
{
    Answer result;
    result.accepted = accepted;
    if (m_text)
        result.text = m_text->text();
    // Read whichever button was used, so a declined question can still stop further dialogs.
    result.stopDialogs = m_stop && m_stop->isChecked();
    hide();
    emit answered(result);
}

void PageDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // A line edit passes Return on after handling it, so Return in a prompt's text accepts it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answer(true);
        return;
    case Qt::Key_Escape:
        // Escape accepts an alert, whose only answer is OK, and declines a confirmation or prompt.
        answer(m_kind == Kind::Alert);
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

PageDialog::Answer PageDialog::ask(QWebEngineView *view, const Question &question)
{
    // Over the page, in the widget that holds the view: disabling the view
    // must not disable the dialog.
    QWidget *holder = view->parentWidget() ? view->parentWidget() : view;
    // While the loop runs, the view, its holder or the dialog may be destroyed, so both pointers
    // are checked again afterwards.
    QPointer<QWebEngineView> guardedView(view);
    auto *dialog = new PageDialog(question, view->page()->url(), holder);
    QPointer<PageDialog> guardedDialog(dialog);
    // Clipped to the holder: a view 800 wide at 0 in a holder 700 wide gets a dialog 700 wide.
    // When the view is its own holder, its rect() is already in the right coordinates.
    dialog->setGeometry(holder == view ? view->rect() : view->geometry().intersected(holder->rect()));
    dialog->show();
    dialog->raise();
    if (holder != view)
        view->setEnabled(false);

    Answer result;
    QEventLoop loop;
    // The lambda writes to locals by reference. The loop is its context object, so the connection
    // ends when the loop goes out of scope.
    connect(dialog, &PageDialog::answered, &loop, [&](const Answer &answer) {
        result = answer;
        loop.quit();
    });
    // Another load ends the page's wait; so does the view going (and with it
    // the dialog), and the client ending, which ends every event loop.
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(view->page(), &QWebEnginePage::loadStarted, &loop, &QEventLoop::quit);
    // A page that is not a WebPage has no dismissal signal; the other ways out still work.
    if (auto *page = qobject_cast<WebPage *>(view->page()))
        connect(page->dialogs(), &PageDialogs::dismissRequested, &loop, &QEventLoop::quit);
    loop.exec();

    if (guardedView)
        guardedView->setEnabled(true);
    // Null if the dialog went with its parent, and deleting null does nothing. By now the dialog's
    // own signal has returned, so it is not deleted inside its own call.
    delete guardedDialog;
    return result;
}
