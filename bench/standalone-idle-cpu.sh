#!/bin/bash
# The Standalone's idle cost: starts it on a fresh X server (1366 x 768) with a temporary HOME,
# lets it settle, then reads its CPU time over a while with the editor showing and idle, and
# (when twm, a small window manager, and xdotool are installed) again while it is minimised.
# Prints the share of one core used, for the whole process and per thread, from the
# scheduler's nanosecond counts (/proc/<pid>/task/*/schedstat), and how often each thread woke
# (its voluntary context switches): on a busy machine each wake-up costs more, so the second
# figure is the steadier comparison.
#   bench/standalone-idle-cpu.sh [--xorg] [build folder or Standalone program] [seconds, default 30]
# The server is Xvfb, which reports no refresh rate (JUCE then repaints at 100 Hz); with --xorg
# it is Xorg with the dummy video driver (xserver-xorg-video-dummy) at 60 Hz, as a real screen.
set -eu
server=xvfb
if [ "${1:-}" = "--xorg" ]; then server=xorg; shift; fi
build=${1:-build}
seconds=${2:-30}
settle=${SETTLE_SECONDS:-10}
app="$build/TaborixOdachron_artefacts/Release/Standalone/Taborix Odachron"
[ -f "$build" ] && app=$build
[ -x "$app" ] || { echo "no Standalone at $app" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

exec 3> "$work/display"
if [ "$server" = xorg ]; then
    cat > "$work/xorg.conf" <<'EOF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 28.0-80.0
    VertRefresh 48.0-75.0
    Modeline "1366x768_60" 85.25 1366 1440 1576 1784 768 771 781 798 -hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1366x768_60"
    EndSubSection
EndSection
EOF
    Xorg -displayfd 3 -noreset -nolisten tcp -config "$work/xorg.conf" -logfile "$work/xorg.log" > /dev/null 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
fi
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "the $server server did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
if command -v twm > /dev/null; then
    # twm's default fonts are not always installed; "fixed" is
    printf '%sFont "fixed"\n' Title Resize Menu Icon IconManager > "$work/twmrc"
    twm -f "$work/twmrc" > /dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
fi
if [ "$server" = xorg ]; then
    # JUCE reads the refresh rate through RandR only where a desktop's window manager has set
    # _NET_WORKAREA (twm does not): set it as such a window manager would.
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1366, 768"
fi

HOME="$work" "$app" > "$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
sleep "$settle"

nanoseconds() { awk '{ print $1 }' "$1/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "$1/status"; }

measure() # label
{
    declare -A before woken
    local t total=0 wakes=0
    for t in /proc/$app_pid/task/*; do before[$t]=$(nanoseconds "$t"); woken[$t]=$(wakeups "$t"); done
    sleep "$seconds"
    local lines=()
    for t in /proc/$app_pid/task/*; do
        local used=$(( $(nanoseconds "$t") - ${before[$t]:-0} ))
        local w=$(( $(wakeups "$t") - ${woken[$t]:-0} ))
        total=$(( total + used ))
        wakes=$(( wakes + w ))
        [ "$used" -gt 0 ] && lines+=("    $(cat "$t/comm"): $(awk -v u="$used" -v w="$w" -v s="$seconds" 'BEGIN { printf "%.3f %%, %.1f wake-ups/s", u / 1e7 / s, w / s }')")
    done
    echo "$1: $(awk -v u="$total" -v w="$wakes" -v s="$seconds" 'BEGIN { printf "%.3f %% of a core, %.1f wake-ups/s", u / 1e7 / s, w / s }') over $seconds s ($server)"
    printf '%s\n' "${lines[@]}"
}

measure "editor showing, idle"
if command -v twm > /dev/null && command -v xdotool > /dev/null; then
    window=$(xdotool search --pid "$app_pid" --onlyvisible | head -n 1)
    xdotool windowminimize "$window"
    sleep 2
    xprop -id "$window" WM_STATE | grep -q Iconic || echo "(the window did not minimise)"
    measure "minimised"
fi
