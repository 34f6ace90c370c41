#!/usr/bin/env bash
# Checks the Debian package as a user gets it: its control fields and listing, lintian (no error,
# no warning), and, unpacked into a temporary root, the renderer it installs (--version and one
# hit) and the host tests run against its VST3 and LV2 bundles instead of the build's.
#
#   CheckPackage.sh <taborix-odachron_<version>_amd64.deb> <build folder>
# Needs an X display for the editor's host tests; without one it runs itself under xvfb-run.
set -euo pipefail
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a "$0" "$@"

deb=$(realpath "$1")
build=$(realpath "$2")
# The build names its host test program (cmake/Package.cmake).
host_tests=$(cat "$build/package/host-tests-program" 2> /dev/null) || true
[ -x "$host_tests" ] || { echo "FAIL: no host test program in $build (a build with the tests first)"; exit 1; }
lv2_uri="https://corvalen.com/plugins/taborix-odachron"
status=0
fail() { echo "FAIL: $*"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in dpkg-deb lintian lv2ls readelf man; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is not installed (.ci/package installs it)"; exit 1; }
done

# Control fields: the version is the file name's, the dependencies were computed.
field() { dpkg-deb --field "$deb" "$1"; }
version=$(field Version)
[ "$(basename "$deb")" = "taborix-odachron_${version}_amd64.deb" ] \
    || fail "file name $(basename "$deb") does not carry the package's version $version"
[ "$(field Package)" = taborix-odachron ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[[ $(field Depends) == *libc6* ]] || fail "Depends '$(field Depends)' was not computed from the binaries"

# Listing: what must be there, nothing outside /usr, everything root's, no set-id bits.
dpkg-deb --contents "$deb" > "$work/listing"
expected=(
    "./usr/bin/odachron-render"
    "./usr/bin/taborix-odachron"
    "./usr/lib/vst3/Taborix Odachron.vst3/Contents/x86_64-linux/Taborix Odachron.so"
    "./usr/lib/lv2/Taborix Odachron.lv2/manifest.ttl"
    "./usr/lib/lv2/Taborix Odachron.lv2/dsp.ttl"
    "./usr/lib/lv2/Taborix Odachron.lv2/libTaborix Odachron.so"
    "./usr/share/applications/taborix-odachron.desktop"
    "./usr/share/icons/hicolor/scalable/apps/taborix-odachron.svg"
    "./usr/share/man/man1/odachron-render.1.gz"
    "./usr/share/man/man1/taborix-odachron.1.gz"
    "./usr/share/doc/taborix-odachron/copyright"
    "./usr/share/doc/taborix-odachron/changelog.gz")
for path in "${expected[@]}"; do
    grep -qF " $path" "$work/listing" || fail "the package has no $path"
done
awk '$2 != "root/root"' "$work/listing" | grep . && fail "files above not owned by root"
grep -v ' \./usr/' "$work/listing" | grep -v ' \./$' && fail "files above are outside /usr"
awk '$1 ~ /[sS]/' "$work/listing" | grep . && fail "files above are set-id"

echo "--- lintian"
lintian --fail-on error,warning "$deb" || fail "lintian reports the errors or warnings above"

dpkg-deb --extract "$deb" "$work/root"
root="$work/root"

# Binaries stripped, man pages that man reads without a warning, the changelog at this version.
while IFS= read -r -d '' file; do
    if readelf -h "$file" > /dev/null 2>&1; then
        readelf -S -W "$file" | grep -qE ' \.(symtab|debug_[a-z]+) ' && fail "$file is not stripped"
    fi
done < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so' \) -print0)
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(man --warnings -l "$page" 2>&1 > /dev/null) || true
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
done
zcat "$root/usr/share/doc/taborix-odachron/changelog.gz" | head -n 1 | grep -qF "($version)" \
    || fail "the changelog's newest entry is not version $version"

# The unpacked renderer, in a temporary HOME.
export HOME="$work/home"
mkdir -p "$HOME"
renderer="$root/usr/bin/odachron-render"
echo "--- $renderer --version"
"$renderer" --version | tee "$work/version"
grep -q "Taborix Odachron.*$version" "$work/version" || fail "--version does not name the product and $version"
"$renderer" hit --pad 0 -o "$work/hit.wav" || fail "the unpacked renderer could not render a hit"
[ -s "$work/hit.wav" ] || fail "the unpacked renderer wrote no hit"

# A host finds the LV2 bundle in its folder.
LV2_PATH="$root/usr/lib/lv2" lv2ls | grep -qxF "$lv2_uri" || fail "lv2ls does not find $lv2_uri in the package"

# The host tests, loading the unpacked bundles. JUCE's LV2 host also searches /usr/lib/lv2 (and
# ~/.lv2, but HOME is temporary here): an installed copy there has the same URI, lilv keeps the
# first one it found, and the tests would check that copy instead.
[ ! -e "/usr/lib/lv2/Taborix Odachron.lv2" ] \
    || fail "the package is installed: remove it first (sudo apt remove taborix-odachron)"
echo "--- host tests against the package's bundles"
ODACHRON_VST3_BUNDLE="$root/usr/lib/vst3/Taborix Odachron.vst3" \
ODACHRON_LV2_BUNDLE="$root/usr/lib/lv2/Taborix Odachron.lv2" \
    "$host_tests" --gtest_brief=1 || fail "the host tests fail on the package's bundles"

[ "$status" -eq 0 ] && echo "The package passes its checks: $deb"
exit "$status"
