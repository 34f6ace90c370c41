#!/bin/bash
# The Standalone's idle cost: starts it on a fresh Xvfb (1366 x 768) with a temporary HOME,
# lets it settle, then reads its CPU time from /proc over a while with the editor showing and
# idle, and (when twm, a small window manager, is installed) again while it is minimised.
# Prints the share of one core used, for the whole process and per thread.
#   bench/standalone-idle-cpu.sh [build folder or Standalone program] [seconds, default 30]
set -eu
build=${1:-build}
seconds=${2:-30}
app="$build/TaborixOdachron_artefacts/Release/Standalone/Taborix Odachron"
[ -f "$build" ] && app=$build
[ -x "$app" ] || { echo "no Standalone at $app" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
if command -v twm > /dev/null; then
    # twm's default fonts are not always installed; "fixed" is
    printf '%sFont "fixed"\n' Title Resize Menu Icon IconManager > "$work/twmrc"
    twm -f "$work/twmrc" > /dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
fi

HOME="$work" "$app" > "$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
sleep 5

ticks() { awk '{ print $14 + $15 }' "$1"; }
hz=$(getconf CLK_TCK)

measure() # label
{
    declare -A before
    local total_before; total_before=$(ticks /proc/$app_pid/stat)
    for t in /proc/$app_pid/task/*; do before[$t]=$(ticks "$t/stat"); done
    sleep "$seconds"
    local total_after; total_after=$(ticks /proc/$app_pid/stat)
    echo "$1: $(awk -v a="$total_before" -v b="$total_after" -v s="$seconds" -v hz="$hz" \
        'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }') % of a core over $seconds s"
    for t in /proc/$app_pid/task/*; do
        local used=$(( $(ticks "$t/stat") - ${before[$t]:-0} ))
        [ "$used" -gt 0 ] && echo "    $(cat "$t/comm"): $(awk -v u="$used" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * u / hz / s }') %"
    done
    return 0
}

measure "editor showing, idle"
if command -v twm > /dev/null && command -v xdotool > /dev/null; then
    window=$(xdotool search --pid "$app_pid" --onlyvisible | head -n 1)
    xdotool windowminimize "$window"
    sleep 2
    xprop -id "$window" WM_STATE | grep -q Iconic || echo "(the window did not minimise)"
    measure "minimised"
fi
