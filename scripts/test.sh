#!/usr/bin/env bash
# Configures, builds and runs every test. In CI (CI=true) warnings are errors and the
# suite runs a second time in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# ccache hits across fresh clones in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

if [ "${CI:-}" = "true" ]; then
    run_suite build-ci -DQV_WERROR=ON
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build-asan -DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF
else
    run_suite build
fi
