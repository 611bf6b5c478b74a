#!/usr/bin/env bash
# The launcher as a player meets it, in a real X session with a window manager:
# shaped over the desktop with the lobby inside, dragged by its artwork, and
# ending the client with status 0 from its close button and from Alt+F4.
#   launcher.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession)
# The client's and the operator's logs are left in the current folder.
set -euo pipefail
client=$1 demo=$2 port=$3
desktop='#2266AA'
logs=e2e_launcher
rm -f "$logs"-*.log
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
trap cleanup EXIT
trap 'exit 1' INT TERM HUP # so that the cleanup runs when the test is stopped

lobby_fetched() { [ "$(count 'GET /wd/')" -gt "$1" ]; }

start_client() { # sets window, X and Y
    local before
    before=$(count 'GET /wd/')
    setsid "$client" >"$logs-client.log" 2>&1 &
    client_pid=$!
    wait_for 30 find_window '^Quelvard1\.0$' || return 1
    window=$found
    wait_for 30 lobby_fetched "$before" || return 1
    read -r X Y _ _ < <(geometry "$window")
}

wait_exit() { # sets status: the client's exit status, or 124 when it does not end
    for _ in $(seq 150); do
        if ! kill -0 "$client_pid" 2>/dev/null; then
            status=0
            wait "$client_pid" || status=$?
            stop_client # its engine helpers, should any be left
            return
        fi
        sleep 0.1
    done
    stop_client
    status=124
}

at_position() { # window x y: within a pixel
    local x y
    read -r x y _ _ < <(geometry "$1")
    [ "$((x - $2))" -ge -1 ] && [ "$((x - $2))" -le 1 ] && [ "$((y - $3))" -ge -1 ] && [ "$((y - $3))" -le 1 ]
}

start_operator "$logs-operator.log" || exit 1

# 1. Shape, lobby, drag, close button.
if start_client; then
    corner=$(pixel $((X + 3)) $((Y + 3)))
    [ "$corner" = "$desktop" ] && pass "desktop shows through the cut-away corner" \
        || fail "corner pixel $corner, expected the desktop $desktop"
    # Only the lobby page paints its gold login button; the panel behind it is dark.
    lobby_controls "$X" "$Y"
    wait_for 30 golden "$login_x" "$login_y" && pass "the lobby is drawn: its gold login button shows" \
        || fail "no gold login button at $login_x,$login_y in the lobby (seen $(pixel "$login_x" "$login_y"))"

    # Drag by the artwork (the figure on the left): the window follows the
    # pointer exactly, the few pixels before a drag begins included. The
    # window manager takes the move over asynchronously: the button comes up
    # only once the window has arrived (or given time to).
    xdotool mousemove $((X + 100)) $((Y + 450))
    sleep 0.5
    xdotool mousedown 1
    sleep 1
    for step in $(seq 1 10); do
        xdotool mousemove $((X + 100 + 10 * step)) $((Y + 450 + 5 * step))
        sleep 0.1
    done
    wait_for 5 at_position "$window" $((X + 100)) $((Y + 50)) || true
    xdotool mouseup 1
    sleep 1
    oldX=$X oldY=$Y
    read -r X Y _ _ < <(geometry "$window")
    dx=$((X - oldX)) dy=$((Y - oldY))
    if [ "$dx" -ge 99 ] && [ "$dx" -le 101 ] && [ "$dy" -ge 49 ] && [ "$dy" -le 51 ]; then
        pass "dragging the artwork moves the window with the pointer (by $dx,$dy)"
    else
        fail "window moved by $dx,$dy while the pointer moved 100,50"
    fi

    xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18))
    sleep 0.3
    xdotool click 1
    wait_exit
    [ "$status" = 0 ] && pass "close button ends the client with status 0" \
        || { fail "close button: exit status $status"; cat "$logs-client.log"; }
else
    fail "the launcher did not appear or fetched no lobby: $(requests)"; cat "$logs-client.log"
    stop_client
fi

# 2. A close from the window manager.
if start_client; then
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait_exit
    [ "$status" = 0 ] && pass "Alt+F4 ends the client with status 0" \
        || { fail "Alt+F4: exit status $status"; cat "$logs-client.log"; }
else
    fail "the launcher did not appear the second time: $(requests)"; cat "$logs-client.log"
    stop_client
fi

[ "$failures" -eq 0 ]
