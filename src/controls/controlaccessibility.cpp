#include "controls/controlaccessibility.h"

#include "controls/pictureswapbutton.h"
#include "controls/skinbutton.h"
#include "controls/titlebar.h"

#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace {

// A button drawn from pictures. A press clicks it as QAbstractButton::click()
// does: it has no pointer position, so the picture's click rule has nothing
// to measure.
template<typename Button>
class PaintedButtonAccessible : public QAccessibleWidget
{
public:
    explicit PaintedButtonAccessible(Button *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // What the player cannot see or use cannot be pressed either.
        if (actionName != pressAction() || !widget()->isEnabled() || !widget()->isVisible())
            return;
        emit static_cast<Button *>(widget())->clicked();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A plain widget made a window of its own (the launcher, the game window,
// the download window): Qt would call it a client area, which screen readers
// do not present as a window.
class PlainWindowAccessible : public QAccessibleWidget
{
public:
    explicit PlainWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

QAccessibleInterface *controlInterface(const QString &className, QObject *object)
{
    if (className == u"SkinButton"_s) {
        if (auto *button = qobject_cast<SkinButton *>(object))
            return new PaintedButtonAccessible<SkinButton>(button);
    } else if (className == u"PictureSwapButton"_s) {
        if (auto *button = qobject_cast<PictureSwapButton *>(object))
            return new PaintedButtonAccessible<PictureSwapButton>(button);
    } else if (className == u"TitleBar"_s) {
        if (auto *bar = qobject_cast<TitleBar *>(object))
            return new QAccessibleWidget(bar, QAccessible::TitleBar);
    } else if (className == u"QWidget"_s && object->isWidgetType()
               && object->metaObject() != &QWidget::staticMetaObject) {
        // Reached for a subclass that no interface claimed. A widget that is
        // a QWidget only is plain, or one whose destructor runs: Qt's cache
        // must not keep an interface for that.
        if (auto *widget = static_cast<QWidget *>(object); widget->isWindow())
            return new PlainWindowAccessible(widget);
    }
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    // Qt keeps one entry per factory, so a second call changes nothing.
    QAccessible::installFactory(controlInterface);
}
