#!/usr/bin/env bash
# Builds and starts the stand-in server with the demo company on 127.0.0.1:9000.
# Stops it again on Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qvsim

port=${QV_PORT:-9000}
./build/sim/qvsim --port "$port" --data sim/data/demo-company.json &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT INT TERM

echo "Der Ersatz-Server läuft auf http://127.0.0.1:$port (Demo-Zugang: siehe README)."
echo "Der Terminal-Bildschirm ist noch nicht gebaut; beenden mit Strg+C."
wait "$sim_pid"
