#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

// A function key (F1 to F24) taken from the whole desktop while it is held:
// pressed whichever program has the keyboard, it reaches the client alone.
// Held only as long as asked, so that other programs keep the key otherwise.
// Where the desktop refuses it (another program holds it) or offers no such
// keys (Wayland, offscreen), hold() says so under quelvard.keys and the key
// stays with whoever had it.
class GlobalKey : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalKey(Qt::Key key, QObject *parent = nullptr);
    ~GlobalKey() override;

    // Takes the key from the desktop; true when held (also when held already).
    bool hold();
    // Gives the key back at once; nothing when it is not held.
    void release();
    bool isHeld() const { return m_held; }

signals:
    // Sent after the key was pressed, from the event loop.
    void pressed();

private:
    // The system's report of the press, taken from the event loop's events
    // while held.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

    // What the system's side holds.
    struct Grab;
    Qt::Key m_key;
    bool m_held = false;
    std::unique_ptr<Grab> m_grab;
};
