#!/usr/bin/env bash
# Builds the terminal and the stand-in server, starts the stand-in with the demo company on
# 127.0.0.1:9000 and the terminal on a demo profile that is already set up. Ending the
# terminal stops the stand-in. Without a display both run on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qvsim qvdazevodiro

# The secrets live in the Secret Service; without a desktop session the demo gets a private
# one with its own keyring.
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec bash scripts/demo-terminal.sh
fi
exec bash tests/support/with-keyring.sh bash scripts/demo-terminal.sh
