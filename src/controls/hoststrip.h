#pragma once

#include <QLabel>

// A strip that names the site a page is on, in one line of any width. A
// host longer than fits is cut in the middle, never at its end: the end (the
// registrable part of the name and the port) is what tells one site from
// another, and a long host is how a page would push it out of sight. The
// whole text is the tooltip and the accessible name, and the strip never asks
// for more width than its window has.
class HostStrip : public QLabel
{
    Q_OBJECT

public:
    explicit HostStrip(QWidget *parent = nullptr);

    // `text` ends with `host` (after a mark such as 安全 | ); empty hides nothing
    // by itself, the window decides.
    void setStrip(const QString &text, const QString &host);
    QString fullText() const { return m_text; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // `text` in `width` pixels of `metrics`, cut in the middle of `host`'s
    // beginning so that its last two labels and its port stay whole.
    static QString elided(const QFontMetrics &metrics, const QString &text, const QString &host, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFitting();

    QString m_text;
    QString m_host;
};
