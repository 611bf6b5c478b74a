// A key taken from the whole X desktop: while held it comes to the client
// whichever window has the keyboard, with the lock keys on or off, and not
// to that window; given back, it reaches that window again. Another client's
// grab of it is a refusal, logged, that leaves the other client its key.

#include "deadlines.h"
#include "logcount.h"
#include "platform/globalkey.h"
#include "xdesktop.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QScopeGuard>

#include <xcb/xcb.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Another program's window that has the keyboard and writes down the keys
// it receives: xev, as a player's other program.
class KeyWitness
{
public:
    KeyWitness()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(u"xev"_s, {u"-name"_s, u"key-witness"_s, u"-event"_s, u"keyboard"_s});
    }
    ~KeyWitness()
    {
        m_process.kill();
        m_process.waitForFinished(Deadline::Process);
    }

    // Shown and focused: xdotool finds it and gives it the keyboard.
    bool focus()
    {
        const auto found = [this] {
            m_window = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^key-witness$"_s})
                           .split(u'\n', Qt::SkipEmptyParts).value(0);
            return !m_window.isEmpty();
        };
        if (!QTest::qWaitFor(found, Deadline::Window))
            return false;
        xdotool({u"windowactivate"_s, u"--sync"_s, m_window});
        return QTest::qWaitFor([this] {
            return run(u"xdotool"_s, {u"getwindowfocus"_s}).trimmed() == m_window;
        }, Deadline::Window);
    }

    // The key names of the presses received so far, in order.
    QStringList presses()
    {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        QStringList names;
        static const QRegularExpression press(u"KeyPress event[^\\n]*\\n[^\\n]*\\n[^\\n]*keysym 0x[0-9a-f]+, (\\w+)\\)"_s);
        for (const auto &match : press.globalMatch(m_output))
            names.append(match.captured(1));
        return names;
    }

    // Waits for a press of `marker` (sent after whatever is to be checked):
    // the presses before it have come by then.
    bool sawMarker(const QString &marker)
    {
        return QTest::qWaitFor([&] { return presses().contains(marker); }, Deadline::Window);
    }

private:
    QProcess m_process;
    QString m_output;
    QString m_window;
};

bool press(const QString &key)
{
    return xdotool({u"key"_s, key});
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connectToX()
{
    return Connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The modifiers the X server has on now, the locks among them.
uint16_t modifiersNow(xcb_connection_t *connection)
{
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootOf(connection)), nullptr),
        &std::free);
    return reply ? reply->mask & 0xff : 0;
}

// The first key code whose first level is F9 (0xffc6).
xcb_keycode_t keyCodeOfF9(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int code = 0; code < count; ++code) {
        if (symbols[code * mapping->keysyms_per_keycode] == 0xffc6)
            return xcb_keycode_t(setup->min_keycode + code);
    }
    return 0;
}

} // namespace

class TestGlobalKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), "not on X11");
    }

    void heldKeyComesWhateverHasTheKeyboard_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("no lock key") << QStringList{};
        QTest::newRow("Caps Lock on") << QStringList{u"Caps_Lock"_s};
        QTest::newRow("Num Lock on") << QStringList{u"Num_Lock"_s};
        QTest::newRow("both on") << QStringList{u"Caps_Lock"_s, u"Num_Lock"_s};
    }

    void heldKeyComesWhateverHasTheKeyboard()
    {
        QFETCH(QStringList, locks);
        const Connection x = connectToX();
        const uint16_t unlocked = modifiersNow(x.get());
        KeyWitness witness;
        QVERIFY2(witness.focus(), "the witness window did not get the keyboard");
        // Each row turns its locks on and, whatever fails, off again.
        const auto toggleLocks = [&locks] {
            for (const QString &lock : locks)
                press(lock);
        };
        toggleLocks();
        const auto locksOff = qScopeGuard(toggleLocks);
        // Each lock key on is a modifier bit more.
        const auto locksOn = [&] { return qPopulationCount(uint(modifiersNow(x.get()) & ~unlocked)) == uint(locks.size()); };
        QVERIFY2(QTest::qWaitFor(locksOn, Deadline::UiState),
                 qPrintable(u"the modifiers went from %1 to %2 after %3"_s.arg(unlocked).arg(modifiersNow(x.get()))
                                .arg(locks.join(u' '))));

        GlobalKey key(Qt::Key_F9);
        QSignalSpy pressed(&key, &GlobalKey::pressed);
        QVERIFY2(key.hold(), "F9 was not taken from the desktop (see quelvard.keys above)");
        QVERIFY(key.isHeld());
        QVERIFY(press(u"F9"_s));
        QVERIFY2(pressed.wait(Deadline::UiState), "F9 did not come while held");
        QVERIFY(press(u"space"_s));
        QVERIFY2(witness.sawMarker(u"space"_s), qPrintable(witness.presses().join(u' ')));
        QVERIFY2(!witness.presses().contains(u"F9"_s), qPrintable(witness.presses().join(u' ')));
        QCOMPARE(pressed.count(), 1);

        key.release();
        QVERIFY(!key.isHeld());
        QVERIFY(press(u"F9"_s));
        QVERIFY(press(u"Return"_s));
        QVERIFY2(witness.sawMarker(u"Return"_s), qPrintable(witness.presses().join(u' ')));
        QVERIFY2(witness.presses().contains(u"F9"_s), qPrintable(witness.presses().join(u' ')));
        QCOMPARE(pressed.count(), 1);
    }

    void keyHeldByAnotherClientIsRefused()
    {
        // Another client of the same X server: a connection of its own.
        const Connection other = connectToX();
        QVERIFY(!xcb_connection_has_error(other.get()));
        const xcb_keycode_t code = keyCodeOfF9(other.get());
        QVERIFY2(code != 0, "no key code for F9 in the keyboard map");
        const xcb_void_cookie_t grab = xcb_grab_key_checked(other.get(), 0, rootOf(other.get()), 0, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        QVERIFY(!xcb_request_check(other.get(), grab));

        GlobalKey key(Qt::Key_F9);
        QSignalSpy pressed(&key, &GlobalKey::pressed);
        const LogCount refusals("quelvard.keys", u"Another program holds F9"_s);
        QVERIFY(!key.hold());
        QVERIFY(!key.isHeld());
        QCOMPARE(refusals.count(), 1);

        // The other client keeps its key: the refused grab left nothing behind.
        QVERIFY(press(u"F9"_s));
        const auto otherGotIt = [&] {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(other.get()),
                                                                              &std::free);
            return event && (event->response_type & 0x7f) == XCB_KEY_PRESS;
        };
        QVERIFY2(QTest::qWaitFor(otherGotIt, Deadline::UiState), "the other client's grab lost F9");
        QCOMPARE(pressed.count(), 0);
    }
};

QUELVARD_E2E_MAIN(TestGlobalKeys)
#include "tst_globalkeys.moc"
