/*
 * Checks which action a key press leads to, given the modifiers, auto-repeat and the state of the
 * game. The tests come in pairs: a _data slot fills named columns, and Qt Test then runs the slot
 * of the same name once per row, which fetches the columns and compares the result of keyAction().
 * The first pair varies whether a game is loaded and shown, with full screen off; the second keeps
 * the game loaded and shown and varies full screen. Column names, types and the order of the
 * streamed values must agree within a pair.
 */
#include "core/keydecision.h"

#include <QTest>

// QCOMPARE picks this overload by the argument's type and prints its text when a comparison fails.
// Qt Test frees the result with delete[], so it must come from qstrdup() and cannot be a plain
// literal.
char *toString(KeyAction action)
{
    switch (action) {
    case KeyAction::Pass: return qstrdup("Pass");
    case KeyAction::Swallow: return qstrdup("Swallow");
    case KeyAction::Refresh: return qstrdup("Refresh");
    case KeyAction::HideToTray: return qstrdup("HideToTray");
    case KeyAction::ShowFromTray: return qstrdup("ShowFromTray");
    case KeyAction::LeaveFullScreen: return qstrdup("LeaveFullScreen");
    }
    // Reached only by a value that matches no case. As the switch has no default label, the
    // compiler can still warn about an enumerator left out.
    return qstrdup("?");
}

class TestKeyDecision : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("gameLoaded");
        QTest::addColumn<bool>("gameShown");
        QTest::addColumn<KeyAction>("action");

        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

        QTest::newRow("Ctrl+N swallowed") << int(Qt::Key_N) << ctrl << false << true << true << KeyAction::Swallow;
        // Neither the added Shift nor the missing game lifts the swallowing.
        QTest::newRow("Ctrl+Shift+N swallowed") << int(Qt::Key_N) << ctrlShift << false << false << true << KeyAction::Swallow;
        QTest::newRow("Ctrl+N auto-repeated swallowed") << int(Qt::Key_N) << ctrl << true << true << true << KeyAction::Swallow;
        QTest::newRow("N alone passes") << int(Qt::Key_N) << none << false << true << true << KeyAction::Pass;
        // The stream operator goes by the value's own type. A bare Qt::ShiftModifier is a single
        // Qt::KeyboardModifier and would not match the column, hence the conversion to the flags
        // type.
        QTest::newRow("Shift+N passes") << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true << true << KeyAction::Pass;
        QTest::newRow("Enter passes") << int(Qt::Key_Return) << none << false << true << true << KeyAction::Pass;
        QTest::newRow("keypad Enter passes") << int(Qt::Key_Enter) << none << false << true << true << KeyAction::Pass;
        QTest::newRow("Ctrl+Enter passes") << int(Qt::Key_Return) << ctrl << false << true << true << KeyAction::Pass;
        QTest::newRow("F5 refreshes with a game") << int(Qt::Key_F5) << none << false << true << true << KeyAction::Refresh;
        // Unlike F9 below, F5 gives the same action whether or not a game is loaded.
        QTest::newRow("F5 refreshes before a game (nothing to load then)") << int(Qt::Key_F5) << none << false << false << true << KeyAction::Refresh;
        QTest::newRow("Ctrl+F5 refreshes") << int(Qt::Key_F5) << ctrl << false << true << true << KeyAction::Refresh;
        QTest::newRow("F5 held: repeats swallowed") << int(Qt::Key_F5) << none << true << true << true << KeyAction::Swallow;
        QTest::newRow("F9 with a shown game hides it") << int(Qt::Key_F9) << none << false << true << true << KeyAction::HideToTray;
        // The only row with gameShown false: F9 toggles, so its action follows from the present
        // state.
        QTest::newRow("F9 with a hidden game shows it") << int(Qt::Key_F9) << none << false << true << false << KeyAction::ShowFromTray;
        QTest::newRow("F9 before a game passes") << int(Qt::Key_F9) << none << false << false << true << KeyAction::Pass;
        // Hide and show alternate on this key, so acting on repeats would flip the game back and
        // forth while it is held.
        QTest::newRow("F9 held: repeats swallowed") << int(Qt::Key_F9) << none << true << true << true << KeyAction::Swallow;
        // Ctrl is held to show that the swallowing belongs to N and not to the modifier.
        QTest::newRow("other keys pass") << int(Qt::Key_A) << ctrl << false << true << true << KeyAction::Pass;
        QTest::newRow("Escape passes") << int(Qt::Key_Escape) << none << false << true << true << KeyAction::Pass;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, gameLoaded);
        QFETCH(bool, gameShown);
        QFETCH(KeyAction, action);
        // Full screen is fixed to false here, which is why Escape passes in this table but leaves
        // full screen in the next one.
        QCOMPARE(keyAction(key, modifiers, autoRepeat, GameKeyState{gameLoaded, gameShown, false}), action);
    }

    // Keys pressed in the game window while it is full screen (the game is
    // loaded and shown then).
    void keysInFullScreenGame_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("inFullScreenGame");
        QTest::addColumn<KeyAction>("action");

        const Qt::KeyboardModifiers none;
        QTest::newRow("Escape leaves full screen")
            << int(Qt::Key_Escape) << none << false << true << KeyAction::LeaveFullScreen;
        QTest::newRow("Shift+Escape leaves full screen")
            << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true
            << KeyAction::LeaveFullScreen;
        QTest::newRow("Escape held: repeats swallowed")
            << int(Qt::Key_Escape) << none << true << true << KeyAction::Swallow;
        QTest::newRow("Escape outside full screen is the page's")
            << int(Qt::Key_Escape) << none << false << false << KeyAction::Pass;
        // Repeats are swallowed only where the first press has an action. Outside full screen
        // Escape has none, so its repeats pass too.
        QTest::newRow("Escape held outside full screen is the page's")
            << int(Qt::Key_Escape) << none << true << false << KeyAction::Pass;
        QTest::newRow("other keys in full screen are the page's")
            << int(Qt::Key_Space) << none << false << true << KeyAction::Pass;
        QTest::newRow("Enter in full screen is the page's")
            << int(Qt::Key_Return) << none << false << true << KeyAction::Pass;
        QTest::newRow("F5 in full screen still refreshes")
            << int(Qt::Key_F5) << none << false << true << KeyAction::Refresh;
        QTest::newRow("Ctrl+N in full screen still swallowed")
            << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true
            << KeyAction::Swallow;
    }

    void keysInFullScreenGame()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, inFullScreenGame);
        QFETCH(KeyAction, action);
        QCOMPARE(keyAction(key, modifiers, autoRepeat, GameKeyState{true, true, inFullScreenGame}), action);
    }
};

// Generates a main() without an application object, which is enough because keyAction() gets all
// its input as arguments.
QTEST_APPLESS_MAIN(TestKeyDecision)
#include "tst_keydecision.moc"
