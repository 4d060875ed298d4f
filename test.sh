#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. CI calls this.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
sorla_install_packages "${SORLA_BUILD_PACKAGES[@]}" "${SORLA_TEST_PACKAGES[@]}"

jobs=$(nproc)
build=${SORLA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DSORLA_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

if [ "${SORLA_SANITIZE:-0}" = 1 ]; then
    cmake -S . -B build-sanitize -G Ninja -DSORLA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-sanitize -j "$jobs"
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
fi

cd "$build"
ctest --output-on-failure -j "$jobs"
