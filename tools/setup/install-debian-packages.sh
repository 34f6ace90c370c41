#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet, as root or
# through sudo, and says which in one line. Used by setup.sh and by the CI steps that need more
# than the build does.
#
#   install-debian-packages.sh [--log <file>] <package>...
# With --log, the package manager's own output is appended to the file instead of shown.
set -euo pipefail
log=
if [ "${1:-}" = --log ]; then
    log=$2
    shift 2
fi
missing=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    install_missing() {
        "${sudo_cmd[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    }
    if [ -n "$log" ]; then
        install_missing >> "$log" 2>&1
    else
        install_missing
    fi
fi
