#!/usr/bin/env bash
# The launcher as a player meets it, in a real X session with a window manager:
# shaped over the desktop with the lobby inside, dragged by its artwork, and
# ending the client with status 0 from its close button and from Alt+F4.
#   launcher.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession)
set -euo pipefail
client=$1 demo=$2 port=$3
desktop='#2266AA'
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

"$demo" --port "$port" --quiet &
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true' EXIT

requests() {
    # What the browser fetched so far, from the operator's counters.
    exec 5<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /_demo/requests HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&5
    cat <&5
    exec 5>&-
}

operator_ready() { requests | grep -q '{'; }
lobby_fetched() { requests | grep -q '"GET /wd/"'; }

wait_for() { # seconds, command...
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

pixel() { # x y → #RRGGBB of the screen
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1
}

start_client() {
    "$client" >"$log" 2>&1 &
    client_pid=$!
    wait_for 30 xdotool search --onlyvisible --name '^Quelvard1\.0$' || return 1
    window=$(xdotool search --onlyvisible --name '^Quelvard1\.0$' | head -n1)
    wait_for 30 lobby_fetched
    sleep 2 # let the lobby paint
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

wait_exit() { # sets status: the client's exit status, or 124 when it does not end
    for _ in $(seq 150); do
        if ! kill -0 "$client_pid" 2>/dev/null; then
            status=0
            wait "$client_pid" || status=$?
            return
        fi
        sleep 0.1
    done
    kill "$client_pid" 2>/dev/null || true
    status=124
}

log=$(mktemp)
wait_for 10 operator_ready || { echo "demo operator did not start"; exit 1; }

# 1. Shape, lobby, drag, close button.
if start_client; then
    corner=$(pixel $((X + 3)) $((Y + 3)))
    [ "$corner" = "$desktop" ] && pass "desktop shows through the cut-away corner" \
        || fail "corner pixel $corner, expected the desktop $desktop"
    lobby=$(pixel $((X + 370 + 600)) $((Y + 195 + 340)))
    [ "$lobby" != "$desktop" ] && pass "the lobby area is drawn" || fail "the lobby area shows the desktop"

    # Drag by the artwork (the figure on the left): the window follows the
    # pointer, less the few pixels it takes before a drag begins. The window
    # manager takes the move over asynchronously; on a busy machine it needs a
    # moment before the pointer moves and before the button comes up.
    xdotool mousemove $((X + 100)) $((Y + 450))
    sleep 0.5
    xdotool mousedown 1
    sleep 1
    for step in $(seq 1 10); do
        xdotool mousemove $((X + 100 + 10 * step)) $((Y + 450 + 5 * step))
        sleep 0.1
    done
    sleep 1
    xdotool mouseup 1
    sleep 1
    oldX=$X oldY=$Y
    eval "$(xdotool getwindowgeometry --shell "$window")"
    dx=$((X - oldX)) dy=$((Y - oldY))
    if [ "$dx" -ge 80 ] && [ "$dx" -le 100 ] && [ "$dy" -ge 35 ] && [ "$dy" -le 50 ]; then
        pass "dragging the artwork moves the window with the pointer"
    else
        fail "window moved by $dx,$dy while the pointer moved 100,50"
    fi

    xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18))
    sleep 0.3
    xdotool click 1
    wait_exit
    [ "$status" = 0 ] && pass "close button ends the client with status 0" \
        || { fail "close button: exit status $status"; cat "$log"; }
else
    fail "the launcher did not appear"; cat "$log"
fi

# 2. A close from the window manager.
if start_client; then
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait_exit
    [ "$status" = 0 ] && pass "Alt+F4 ends the client with status 0" \
        || { fail "Alt+F4: exit status $status"; cat "$log"; }
else
    fail "the launcher did not appear the second time"; cat "$log"
fi

rm -f "$log"
[ "$failures" -eq 0 ]
