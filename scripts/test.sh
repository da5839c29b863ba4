#!/usr/bin/env bash
# Configures, builds and runs every test. In CI (CI=true) the one build has warnings as
# errors, AddressSanitizer with leak detection and UndefinedBehaviorSanitizer; elsewhere it
# is the plain build that scripts/run.sh and the benchmarks use.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# ccache hits across fresh clones in other folders: paths below the clone are rewritten to
# relative ones and the working directory is left out of the hash.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

if [ "${CI:-}" = "true" ]; then
    ccache -z >/dev/null 2>&1 || true
    # No precompiled headers: their image holds absolute paths, so ccache could not reuse a
    # result in a clone at another place. Line tables (-g1) are enough for the sanitizers'
    # stack traces and keep objects and links small; -O1 compiles a quarter faster than -O2
    # and is what the sanitizers are made for; shared project libraries keep the test
    # programs from carrying a copy each.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
    export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_suite build-ci -DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_PCH=OFF -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    # The Debian packages installed and removed again, from a plain build of the two
    # programs of their own.
    bash scripts/package-test.sh || [ $? -eq 77 ]
    ccache -s 2>/dev/null | grep -E -i 'hits|misses' || true
else
    run_suite build
fi
