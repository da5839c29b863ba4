#!/usr/bin/env bash
# The demo part of scripts/run.sh, run after the build: a set-up demo profile, the stand-in
# with the demo company and the terminal. Ending the terminal stops the stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${QV_PORT:-9000}
profile=${QV_PROFILE:-$PWD/build/demo-profile}
terminal=./build/src/main/qvdazevodiro
mkdir -p "$profile"
sed "s|http://127.0.0.1:9000|http://127.0.0.1:$port|" demo/terminal-settings.json \
    > "$profile/demo-settings.json"
QT_QPA_PLATFORM=offscreen "$terminal" --profile "$profile" --import-settings "$profile/demo-settings.json"
printf '%s\n' terminal-demo | QT_QPA_PLATFORM=offscreen "$terminal" --profile "$profile" --set-secret service_password

./build/sim/qvsim --port "$port" --data sim/data/demo-company.json &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT INT TERM
echo "Ersatz-Server: http://127.0.0.1:$port — Personalnummer 4711 zum Ausprobieren."

if [ -n "${DISPLAY:-}" ]; then
    "$terminal" --profile "$profile"
else
    shots=$PWD/build/screenshots
    mkdir -p "$shots"
    echo "Kein Bildschirm gefunden: das Terminal läuft auf einem virtuellen Bildschirm."
    echo "Bildschirmfotos alle 10 Sekunden in $shots"
    xvfb-run -a -s "-screen 0 1280x860x24" bash -c '
        "$1" --profile "$2" & pid=$!
        while kill -0 "$pid" 2>/dev/null; do
            sleep 10
            import -window root "$3/terminal-$(date +%H%M%S).png" 2>/dev/null || true
        done' _ "$terminal" "$profile" "$shots"
fi
