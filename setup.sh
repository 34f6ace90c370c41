#!/usr/bin/env bash
# Sets up a Debian 12 machine (installing what is missing, as root or through sudo), builds the
# plug-in, the tools and the tests, renders the demo groove and says where everything is. The
# package manager's and the compiler's output go to build/setup.log; on a failure its last lines
# are shown.
#
#   ./setup.sh              set up, build, render the demo to demo.wav
#   ./setup.sh --build-only set up and build
#   ./setup.sh --install    also copy the bundles to ~/.vst3 and ~/.lv2
#   ./setup.sh --package    set up, build and write the Debian package build/taborix-odachron_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ODACHRON_BUILD_DIR:-build}
render_demo=1
install_bundles=0
write_package=0
for arg in "$@"; do
    case "$arg" in
        --build-only) render_demo=0 ;;
        --install) install_bundles=1 ;;
        --package) write_package=1; render_demo=0 ;;
        *) echo "setup.sh: unknown option '$arg'" >&2; exit 2 ;;
    esac
done

mkdir -p "$build_dir"
log="$build_dir/setup.log"
: > "$log"
fail() {
    echo >&2
    echo "setup.sh: $1 failed. The last 30 lines of $log:" >&2
    tail -n 30 "$log" >&2
    echo "setup.sh: the whole output is in $log" >&2
    exit 1
}

# lv2-dev and sordi bring lv2_validate and sordi, which the tests run on the LV2 bundle; the
# build writes odachron-render's man page with help2man; the package needs dpkg-shlibdeps.
packages=(cmake ninja-build g++ pkg-config juce-modules-source libgtest-dev googletest
          libbenchmark-dev libjack-jackd2-dev libxsimd-dev xvfb xauth lv2-dev sordi help2man)
[ "$write_package" -eq 0 ] || packages+=(dpkg-dev)
tools/setup/install-debian-packages.sh --log "$log" "${packages[@]}" || fail "Installing packages"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >> "$log" 2>&1 \
    || fail "Configuring the build"
NINJA_STATUS="[%f/%t] " cmake --build "$build_dir" 2>&1 | tools/setup/show-build-progress.sh "$log" \
    || fail "The build"

artefacts="$build_dir/TaborixOdachron_artefacts/Release"
vst3="$artefacts/VST3/Taborix Odachron.vst3"
lv2="$artefacts/LV2/Taborix Odachron.lv2"
standalone="$artefacts/Standalone/Taborix Odachron"

if [ "$render_demo" -eq 1 ]; then
    echo "Rendering the demo groove:"
    "$build_dir/odachron-render" demo -o demo.wav
fi

if [ "$install_bundles" -eq 1 ]; then
    mkdir -p "$HOME/.vst3" "$HOME/.lv2"
    rm -rf "$HOME/.vst3/Taborix Odachron.vst3" "$HOME/.lv2/Taborix Odachron.lv2"
    cp -r "$vst3" "$HOME/.vst3/"
    cp -r "$lv2" "$HOME/.lv2/"
    echo "Installed into $HOME/.vst3 and $HOME/.lv2"
fi

if [ "$write_package" -eq 1 ]; then
    # CPack writes into a folder of its own; only a finished package is moved next to the build.
    staging="$build_dir/package-staging"
    rm -rf "$staging"
    cpack --config "$build_dir/CPackConfig.cmake" -B "$staging" >> "$log" 2>&1 \
        || { rm -rf "$staging"; fail "Writing the package"; }
    debs=("$staging"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { rm -rf "$staging"; fail "Writing the package"; }
    package="$build_dir/$(basename "${debs[0]}")"
    mv -f "${debs[0]}" "$package"
    rm -rf "$staging"
    # apt takes a package file for a name only with a path.
    [[ $package == /* ]] || package="./$package"
    cat <<TXT
Package: $package
Install it with: sudo apt install $package
TXT
    exit 0
fi

cat <<TXT

Built:
  VST3:       $vst3
  LV2:        $lv2
  Standalone: $standalone
  Renderer:   $build_dir/odachron-render
Install the bundles into ~/.vst3 and ~/.lv2 with: ./setup.sh --install
Build a Debian package with: ./setup.sh --package
TXT
