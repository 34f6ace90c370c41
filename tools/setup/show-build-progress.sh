#!/usr/bin/env bash
# Reads a Ninja build's output (status lines "[finished/total] ...", as NINJA_STATUS="[%f/%t] "
# makes them) on stdin, appends all of it to the log, and shows only the progress: one updating
# line on a terminal, or a line at every further 10 % when the output is a file or a pipe.
#
#   cmake --build build 2>&1 | show-build-progress.sh <log>
set -uo pipefail
log=$1
terminal=0
[ -t 1 ] && terminal=1
shown=-1
while IFS= read -r line; do
    printf '%s\n' "$line" >> "$log"
    # "[0/n]" lines are Ninja's own checks before any work.
    [[ $line =~ ^\[([1-9][0-9]*)/([0-9]+)\]\  ]] || continue
    percent=$(( BASH_REMATCH[1] * 100 / BASH_REMATCH[2] ))
    if [ "$terminal" -eq 1 ]; then
        [ "$percent" -eq "$shown" ] || printf '\rBuilding: %3d %%' "$percent"
        shown=$percent
    elif [ $(( percent / 10 * 10 )) -gt "$shown" ]; then
        shown=$(( percent / 10 * 10 ))
        echo "Building: $shown %"
    fi
done
# With nothing to build, no step finished.
if [ "$terminal" -eq 1 ]; then
    [ "$shown" -ge 0 ] && echo || echo "Building: up to date"
elif [ "$shown" -lt 0 ]; then
    echo "Building: up to date"
fi
