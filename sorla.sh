#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sorla on the default data folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
sorla_install_packages "${SORLA_BUILD_PACKAGES[@]}"

build=${SORLA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${SORLA_JOBS:-$(nproc)}" --target sorla >/dev/null
exec "$build/app/sorla" "$@"
