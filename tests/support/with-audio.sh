#!/usr/bin/env bash
# Runs a program with a private PulseAudio server whose only output is a null sink, so
# tests play real sounds on machines without speakers and without touching the user's
# sound server.
#
#   with-audio.sh <program> [arguments...]
#
# The server and its temporary directory are removed afterwards; the exit status is the
# program's. QV_AUDIO_SINK=1 tells the program that an output is there.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "Aufruf: $0 <Programm> [Argumente...]" >&2
  exit 2
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/qv-audio.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$base"
}
trap cleanup EXIT
mkdir -p "$base/home" "$base/runtime"
chmod 700 "$base/runtime"
socket="$base/runtime/pulse.sock"

# The server's own files (cookie, state) go to the temporary home, not the user's.
HOME="$base/home" XDG_RUNTIME_DIR="$base/runtime" XDG_CONFIG_HOME="$base/home" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  -L "module-null-sink sink_name=qv_test" \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
  >"$base/pulse.log" 2>&1 &
server_pid=$!

for _ in $(seq 1 100); do
  [ -S "$socket" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "pulseaudio beendet:" >&2
    cat "$base/pulse.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  echo "pulseaudio nicht erreichbar:" >&2
  cat "$base/pulse.log" >&2
  exit 1
fi

status=0
PULSE_SERVER="unix:$socket" QV_AUDIO_SINK=1 "$@" || status=$?
exit "$status"
