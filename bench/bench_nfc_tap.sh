#!/usr/bin/env bash
# From an NFC token laid on the virtual reader to the identification leaving the terminal:
# median and maximum over N taps (default 100) of the real terminal on a virtual display,
# against the stand-in, in a PC/SC environment of its own (needs root, as the tests do).
# Below the figures, the median of each step: vpcd noticing the token, the reader thread
# waking, the commands at the token and the log line of the request.
#
#   bench/bench_nfc_tap.sh [build folder] [taps]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
taps=${2:-100}
exec "$root/tests/support/with-pcscd.sh" "$root/tests/support/with-keyring.sh" \
  python3 "$root/tests/e2e/badge_readers.py" --taps "$taps" \
  --terminal "$build/src/main/qvdazevodiro" --qvsim "$build/sim/qvsim" \
  --data "$root/sim/data/demo-company.json" --artifacts "$build/bench-artifacts"
