#include "core/popupplacement.h"

#include "core/windowgeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace {

// Windows whose corners lie this close cover each other: a window manager's
// frame that differs from the one assumed must not open a pop-up over another.
bool nearlyAt(QPoint a, QPoint b)
{
    return std::abs(a.x() - b.x()) < PopupCascadeStep / 2 && std::abs(a.y() - b.y()) < PopupCascadeStep / 2;
}

} // namespace

QRect popupFrame(QRect workArea, QRect requestedPage, QMargins chrome, const QList<QRect> &openFrames)
{
    const QSize page = requestedPage.size().isEmpty()
        ? DefaultPopupPageSize
        : requestedPage.size().expandedTo(MinimumPopupPageSize);
    const QSize frame = page.grownBy(chrome).boundedTo(workArea.size());
    const QSize smallest = MinimumPopupPageSize.grownBy(chrome).boundedTo(frame);
    const QPoint centred = centredIn(frame, workArea).topLeft();
    // Steps go no further than leaves the smallest frame inside.
    const QPoint furthest(qMax(centred.x(), workArea.left() + workArea.width() - smallest.width()),
                          qMax(centred.y(), workArea.top() + workArea.height() - smallest.height()));

    QPoint topLeft = centred;
    // One more place than there are pop-ups: one of them is free.
    for (qsizetype step = 0; step <= openFrames.size(); ++step) {
        topLeft = QPoint(qMin(centred.x() + int(step) * PopupCascadeStep, furthest.x()),
                         qMin(centred.y() + int(step) * PopupCascadeStep, furthest.y()));
        const bool taken = std::any_of(openFrames.cbegin(), openFrames.cend(),
                                       [&](const QRect &open) { return nearlyAt(open.topLeft(), topLeft); });
        if (!taken)
            break;
    }
    return QRect(topLeft, frame).intersected(workArea);
}

QRect keptInside(QRect frame, QRect workArea, QSize smallest)
{
    const QSize least = (smallest.isValid() ? smallest.boundedTo(frame.size()) : frame.size())
                            .boundedTo(workArea.size());
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    const int left = qBound(workArea.left(), frame.left(), right - least.width());
    const int top = qBound(workArea.top(), frame.top(), bottom - least.height());
    return QRect(QPoint(left, top), frame.size().boundedTo(QSize(right - left, bottom - top)));
}
