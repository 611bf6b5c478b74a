#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QWidget;

// What a window shows over a page it keeps in the client's own words: an
// error view in the page's place, with a retry button, and a notice along
// the page's top edge that the page does not answer, with a reload button.
// Both are children of `host`, laid over the area `area` gives.
class PageNotices : public QObject
{
    Q_OBJECT

public:
    // `pageName` names the page in the notice.
    PageNotices(QWidget *host, const QString &pageName, std::function<QRect()> area);

    QFrame *errorView() const { return m_errorView; }

    void showError(const QString &message);
    void hideError();
    void showStuckNotice(bool stuck);
    // Lays both over the area again, as after the host's resize.
    void fit();

signals:
    void retryClicked();
    void reloadClicked();

private:
    std::function<QRect()> m_area;
    QFrame *m_errorView;
    QLabel *m_errorMessage;
    QFrame *m_stuckNotice;
};
