#!/usr/bin/env bash
# Installs what the tests need, builds from nothing and runs the whole suite: the normal build, then
# the address/undefined sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}

# No debug information in either build: it doubles the compile time, and CI has two cores.
run_suite build/test -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2
run_suite build/asan -DCMAKE_BUILD_TYPE=None -DKOVANI_SANITIZE=ON -DKOVANI_BUILD_BENCH=OFF
