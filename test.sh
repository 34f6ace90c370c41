#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test through ctest (under Xvfb, for the tests
# that open windows).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh --build-only
build_dir=${ODACHRON_BUILD_DIR:-build}
xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)"
