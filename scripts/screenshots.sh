#!/usr/bin/env bash
# Remakes the README's pictures from a real terminal: remedies runs in tmux
# inside an 80x25 xterm on a virtual X display (Xvfb), is driven with tmux
# send-keys, and each screen is taken by ImageMagick's import once it is
# drawn and steady.
# Needs: xvfb xterm xfonts-base imagemagick tmux.
# Usage: scripts/screenshots.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$(realpath "$build/remedies")
out=docs
# A bitmap font whose line-drawing glyphs fill the cell, so lines join.
font="-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1"
wait_limit_s=20   # for each screen to appear
steady_s=0.3      # between two takes that must match before one is kept

for tool in Xvfb xterm import tmux; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshots: no $program; build first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
socket=guide-shots-$$
pids=()
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "screenshots: $*" >&2; exit 1; }

wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + wait_limit_s))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$message"
        sleep 0.1
    done
}

# A display of our own: Xvfb writes its number to the descriptor given.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t "$wait_limit_s" display_number <&"$display_fd" || fail "Xvfb did not start"
export DISPLAY=":$display_number"

printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
LC_ALL=C.UTF-8 LANG=C.UTF-8 xterm -T guide-shot -geometry 80x25 -fn "$font" \
    -bg black -fg grey80 -tn xterm-256color -b 8 +sb \
    -e tmux -L "$socket" -f "$work/tmux.conf" new-session -s main "$program" &
pids+=($!)

screen_has() { tmux -L "$socket" capture-pane -p -t main 2>/dev/null | grep -qF "$1"; }
take_once() { import -display "$DISPLAY" -window guide-shot "$1" 2>/dev/null; }
steady() {
    take_once "$work/a.png" && sleep "$steady_s" && take_once "$work/b.png" &&
        [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = 0 ]
}
# Waits for the text on the screen, then for the window to stop changing.
shoot() {
    wait_until "no '$1' on the screen" screen_has "$1"
    wait_until "the window did not settle for $2" steady
    cp "$work/b.png" "$out/$2"
    echo "screenshots: $out/$2"
}
keys() { tmux -L "$socket" send-keys -t main "$@"; }

shoot "P R E S S   A N Y   K E Y" title.png
keys Space
shoot "TREATMENT MENU II" menu.png
keys 1 Enter
shoot "PRESS ANY KEY TO CONTINUE" page.png
