#!/usr/bin/env bash
# Sets up a Debian 12 machine (installing what is missing, as root or through sudo), builds the
# plug-in, the tools and the tests, renders the demo groove and says where everything is.
#
#   ./setup.sh              set up, build, render the demo to demo.wav
#   ./setup.sh --build-only set up and build
#   ./setup.sh --install    also copy the bundles to ~/.vst3 and ~/.lv2
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ODACHRON_BUILD_DIR:-build}
render_demo=1
install_bundles=0
for arg in "$@"; do
    case "$arg" in
        --build-only) render_demo=0 ;;
        --install) install_bundles=1 ;;
        *) echo "setup.sh: unknown option '$arg'" >&2; exit 2 ;;
    esac
done

# lv2-dev and sordi bring lv2_validate and sordi, which the tests run on the LV2 bundle.
packages=(cmake ninja-build g++ pkg-config juce-modules-source libgtest-dev googletest
          libbenchmark-dev libjack-jackd2-dev libxsimd-dev xvfb xauth lv2-dev sordi)
tools/setup/install-debian-packages.sh "${packages[@]}"

mkdir -p "$build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir"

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

cat <<TXT

Built:
  VST3:       $vst3
  LV2:        $lv2
  Standalone: $standalone
  Renderer:   $build_dir/odachron-render
Install the bundles into ~/.vst3 and ~/.lv2 with: ./setup.sh --install
TXT
