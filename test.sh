#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. CI calls this.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
source tools/ci_phase.sh
sorla_phase packages sorla_install_packages "${SORLA_BUILD_PACKAGES[@]}" "${SORLA_TEST_PACKAGES[@]}"

# SORLA_JOBS caps the build's and the tests' parallel jobs (CI on 2 cores: 2).
jobs=${SORLA_JOBS:-$(nproc)}
build=${SORLA_BUILD_DIR:-build}
# The benchmarks build only when asked (-DSORLA_BENCH=ON): no test runs them.
sorla_phase configure cmake -S . -B "$build" -G Ninja >/dev/null
sorla_phase build cmake --build "$build" -j "$jobs"

if [ "${SORLA_SANITIZE:-0}" = 1 ]; then
    cmake -S . -B build-sanitize -G Ninja -DSORLA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-sanitize -j "$jobs"
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
fi

if [ "${SORLA_FUZZ:-0}" = 1 ]; then
    sorla_install_packages clang-14 libclang-rt-14-dev
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DSORLA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
    cmake --build build-fuzz -j "$jobs" --target parser_fuzz ical_fuzz dbx_fuzz
    (cd build-fuzz && ctest --output-on-failure -R '(parser|ical|dbx)_fuzz')
fi

cd "$build"
sorla_phase tests ctest --output-on-failure -j "$jobs"
