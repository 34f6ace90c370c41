#!/usr/bin/env bash
# Writes odachron-render's man page from its own --help texts, so the page never drifts from the
# program: help2man reads the overview and --version, and each command's --help becomes a
# subsection.
#
#   make-man-page.sh <odachron-render> <out.1>
set -euo pipefail
renderer=$1
out=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# roff text for one line of help: backslashes kept, a leading dot or quote made literal, and the
# hyphens of options written as minus signs.
roff_text() {
    sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" -e 's/-/\\-/g'
}

# One command's --help: its usage line in bold, the description as text, every option line
# ("  --name <value>   what it does") as a tagged paragraph.
command_section() {
    local command=$1 line in_options=0
    echo ".SS $command"
    while IFS= read -r line; do
        if [[ $line == Usage:* ]]; then
            printf '.B %s\n.PP\n' "$(roff_text <<< "${line#Usage: }")"
        elif [[ $line == Options: ]]; then
            in_options=1
        elif [[ $in_options -eq 1 && $line =~ ^\ +(-[^ ]+( \<[^>]*\>)?)\ \ +(.*)$ ]]; then
            printf '.TP\n.B %s\n%s\n' "$(roff_text <<< "${BASH_REMATCH[1]}")" \
                "$(roff_text <<< "${BASH_REMATCH[3]}")"
        elif [[ -z $line ]]; then
            [[ $in_options -eq 1 ]] || echo ".PP"
        else
            roff_text <<< "$line"
        fi
    done < <("$renderer" "$command" --help)
}

# The commands are the indented words under "Commands:" in the overview.
mapfile -t commands < <("$renderer" --help \
    | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ ${#commands[@]} -gt 0 ] || { echo "make-man-page.sh: no commands in '$renderer --help'" >&2; exit 1; }

{
    echo "[COMMANDS AND THEIR OPTIONS]"
    for command in "${commands[@]}"; do
        command_section "$command"
    done
    cat <<'TXT'
[FILES]
.TP
.I ~/.config/Corvalen/Taborix Odachron/Presets
the user's presets, with the factory presets in
.IR Factory ,
written there at the first start
[SEE ALSO]
.BR taborix\-odachron (1)
TXT
} > "$work/include.h2m"

help2man --no-info --section 1 \
    --name "render Taborix Odachron's drum hits and MIDI files to WAV files" \
    --include "$work/include.h2m" --output "$work/page.1" "$renderer"
mv "$work/page.1" "$out"
