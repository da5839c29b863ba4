#!/usr/bin/env bash
# Builds the fuzz targets in a build folder of their own and runs each for a while (seconds
# per target, 300 unless given), starting from the seeds in tests/fuzz/corpus and keeping
# what it finds in <build>/tests/fuzz/<target>-corpus for the next run. A crashing input is
# written to <build>/tests/fuzz/ and fails the run. QV_FUZZ_JOBS targets run at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=${QV_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ_SECONDS="$seconds" \
    > /dev/null
targets=$(sed -n 's/^qv_add_fuzz_target(\(fuzz_[a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
# shellcheck disable=SC2086 # one target name per word
cmake --build "$build" --target $targets
cd "$build"
status=0
ctest -R '^fuzz_' -j "${QV_FUZZ_JOBS:-1}" -V > fuzz.log 2>&1 || status=$?
# libFuzzer's closing line per target: inputs run, coverage and inputs per second.
grep -E 'Test +#[0-9]+: fuzz_|DONE +cov' fuzz.log || true
tail -n 3 fuzz.log
exit "$status"
