#!/usr/bin/env bash
# Builds qvscreenshots and writes the pictures of the terminal screen in docs/: number
# entry, employee view, booking confirmation, the employee's panels and dialogs and the API
# check, the settings page with the result of each of its tools, the log viewer and the
# system information, each in the dark and the light theme, at
# the usual and at the smallest size.
# Drawn offscreen against the stand-in with the demo company; run it again after a change
# of the screen and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qvscreenshots

QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
    ./build/tools/screenshots/qvscreenshots docs
