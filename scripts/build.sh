#!/usr/bin/env bash
# Configures and builds the project into build/ (or the directory given), passing any further
# arguments to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "Building in $dir"
cmake --build "$dir" -j"$(nproc)"
