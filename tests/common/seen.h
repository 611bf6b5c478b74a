#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// A rectangle as a failure message shows it.
inline QString rectSeen(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What a wait on a widget saw when its deadline passed, for the failure
// message: a bare "false" does not tell a hidden window from a minimized one.
inline QString widgetSeen(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("no widget");
    QStringList state{widget->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")};
    if (widget->isMinimized())
        state.append(QStringLiteral("minimized"));
    if (widget->isMaximized())
        state.append(QStringLiteral("maximized"));
    if (widget->isFullScreen())
        state.append(QStringLiteral("full screen"));
    if (widget->isActiveWindow())
        state.append(QStringLiteral("active"));
    if (widget->hasFocus())
        state.append(QStringLiteral("focused"));
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1 %2 at %3").arg(name, state.join(u", "), rectSeen(widget->geometry()));
}

template<typename T>
inline QString widgetSeen(const QPointer<T> &widget)
{
    return widgetSeen(static_cast<const QWidget *>(widget.data()));
}

template<typename T>
inline QString widgetSeen(const std::unique_ptr<T> &widget)
{
    return widgetSeen(static_cast<const QWidget *>(widget.get()));
}
