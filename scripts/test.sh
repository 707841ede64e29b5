#!/usr/bin/env bash
# The test command: installs what is needed, builds, starts the local MariaDB and runs every
# test, first in a build with address and undefined-behaviour sanitizers, then in the normal
# build. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/db_start.sh

# -O1 with line tables: quicker to build, still fast enough to run and readable in reports.
scripts/build.sh build-asan -DTIMETABLE_SANITIZE=ON -DTIMETABLE_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
echo "== tests with address and undefined-behaviour sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j2 --timeout 600)

scripts/build.sh build
echo "== tests"
cd build && ctest --output-on-failure -j2 --timeout 600
