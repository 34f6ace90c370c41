#!/usr/bin/env bash
# Checks the built LV2 bundle's Turtle files the way LV2 tools do:
#   - sordi parses every file (syntax, IRIs);
#   - no lv2:default, lv2:minimum, lv2:maximum or scale-point rdf:value is a whole number
#     (xsd:integer), since every value of ours is a float;
#   - lv2_validate (sord_validate against the installed LV2 vocabularies) reports nothing but
#     lv2:portProperty lv2:enumeration / lv2:toggled on our parameters, which hosts read to
#     show toggles and lists of choices (see cmake/CorrectLv2Turtle.cmake).
#
#   ValidateBundle.sh <bundle folder> <plug-in URI>
set -euo pipefail
bundle=$1
uri=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

for tool in sordi lv2_validate; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is not installed (./setup.sh installs it)"; exit 1; }
done

shopt -s nullglob
files=("$bundle"/*.ttl)
[ ${#files[@]} -ge 2 ] || { echo "FAIL: no Turtle files in $bundle"; exit 1; }

for f in "${files[@]}"; do
    if ! triples=$(sordi -o ntriples "$f" "file://$(realpath "$f")" 2>&1 > /dev/null); then
        fail "sordi cannot parse $f: $triples"
    fi
    integers=$(sordi -o ntriples "$f" "file://$(realpath "$f")" 2> /dev/null \
        | grep -E '(lv2core#(default|minimum|maximum)|rdf-syntax-ns#value)> "[^"]*"\^\^<http://www.w3.org/2001/XMLSchema#integer>' \
        || true)
    [ -z "$integers" ] || fail "whole numbers where floats belong in $f:"$'\n'"$(echo "$integers" | head -5)"
done

report=$(lv2_validate "${files[@]}" 2>&1 || true)
summary=$(echo "$report" | grep -E '^Found [0-9]+ errors' || true)
[ -n "$summary" ] || fail "lv2_validate gave no summary:"$'\n'"$report"

# Each error is a line "error: ..." followed by indented subject, predicate and object lines.
unexpected=$(echo "$report" | awk -v plug="$uri:" '
    function flush() {
        if (message == "") return
        accepted = message == "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port>" \
            && index(subject, plug) == 1 \
            && predicate == "http://lv2plug.in/ns/lv2core#portProperty" \
            && (object == "http://lv2plug.in/ns/lv2core#enumeration" || object == "http://lv2plug.in/ns/lv2core#toggled")
        if (! accepted) print message " | " subject " | " predicate " | " object
        message = ""
    }
    /^error:/ { flush(); message = $0; n = 0; subject = predicate = object = ""; next }
    /^Found / { flush(); next }
    message != "" && /^ +[^ ]/ {
        gsub(/^ +| +$/, "")
        if (n == 0) subject = $0; else if (n == 1) predicate = $0; else if (n == 2) object = $0
        n++
    }
    END { flush() }')
[ -z "$unexpected" ] || fail "lv2_validate reports:"$'\n'"$unexpected"

if [ $status -eq 0 ]; then
    echo "LV2 bundle metadata valid ($summary, all of them lv2:portProperty on parameters)"
fi
exit $status
