#include "controls/hoststrip.h"

#include <QFontMetrics>

using namespace Qt::StringLiterals;

namespace {

// Where the end that must stay whole begins: the last two labels of the
// name, with the port.
qsizetype tailStart(const QString &host)
{
    const qsizetype colon = host.lastIndexOf(u':');
    // An IPv6 address in brackets: its colons are not a port's.
    const qsizetype nameEnd = colon > host.lastIndexOf(u']') ? colon : host.size();
    qsizetype dot = host.lastIndexOf(u'.', nameEnd - 1);
    if (dot > 0)
        dot = host.lastIndexOf(u'.', dot - 1);
    return dot > 0 ? dot + 1 : 0;
}

} // namespace

HostStrip::HostStrip(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void HostStrip::setStrip(const QString &text, const QString &host)
{
    m_text = text;
    m_host = text.endsWith(host) ? host : QString();
    setToolTip(text);
    setAccessibleName(text.isEmpty() ? u"网站"_s : text);
    showFitting();
}

QSize HostStrip::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return {0, hint.height()};
}

QSize HostStrip::sizeHint() const
{
    // As high as one line; as wide as the window makes it.
    const QSize hint = QLabel::sizeHint();
    return {contentsMargins().left() + contentsMargins().right(), hint.height()};
}

void HostStrip::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void HostStrip::showFitting()
{
    setText(elided(fontMetrics(), m_text, m_host, contentsRect().width()));
}

QString HostStrip::elided(const QFontMetrics &metrics, const QString &text, const QString &host, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString mark = text.left(text.size() - host.size());
    const qsizetype tailAt = tailStart(host);
    const QString tail = host.mid(tailAt);
    const int room = width - metrics.horizontalAdvance(mark) - metrics.horizontalAdvance(tail);
    // Even where nothing of the beginning fits, the end is kept.
    const QString head = room > 0 ? metrics.elidedText(host.left(tailAt), Qt::ElideMiddle, room) : QString();
    return mark + (head.isEmpty() ? u"…"_s : head) + tail;
}
