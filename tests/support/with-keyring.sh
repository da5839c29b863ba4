#!/usr/bin/env bash
# Runs a program inside a private D-Bus session with its own unlocked gnome-keyring, so
# tests exercise the real Secret Service without touching the user's keyring.
#
#   with-keyring.sh <program> [arguments...]
#
# HOME and the XDG folders point into a temporary directory for the whole run. The keyring
# daemon is stopped and the directory removed afterwards, also when the program fails or
# the script is terminated. The exit status is the program's.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "Aufruf: $0 <Programm> [Argumente...]" >&2
  exit 2
fi

# Runs "$@" in the background and passes TERM, INT and HUP on to it, so that the traps of
# the caller still run when it is asked to stop. Leaves the exit status in `status`.
run_forwarding_signals() {
  "$@" &
  local child=$!
  trap 'kill -TERM "$child" 2>/dev/null || true' TERM INT HUP
  status=0
  wait "$child" || status=$?
  # A trapped signal interrupts `wait`; wait again for the child to finish its cleanup.
  if kill -0 "$child" 2>/dev/null; then
    status=0
    wait "$child" || status=$?
  fi
  trap - TERM INT HUP
}

if [ -z "${QV_KEYRING_SESSION:-}" ]; then
  base=$(mktemp -d "${TMPDIR:-/tmp}/qv-keyring.XXXXXX")
  trap 'rm -rf "$base"' EXIT
  mkdir -p "$base/home" "$base/data" "$base/config" "$base/cache" "$base/runtime"
  chmod 700 "$base/runtime"
  export HOME="$base/home" XDG_DATA_HOME="$base/data" XDG_CONFIG_HOME="$base/config" \
    XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
  unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS

  # dbus-run-session does not pass signals on to its child; the inner part writes its
  # process id so that a stop request reaches it (and through it the daemon).
  QV_KEYRING_SESSION=1 dbus-run-session -- "$0" "$@" &
  session=$!
  trap 'kill -TERM "$(cat "$base/inner.pid" 2>/dev/null)" 2>/dev/null || kill -TERM "$session" 2>/dev/null || true' TERM INT HUP
  status=0
  wait "$session" || status=$?
  if kill -0 "$session" 2>/dev/null; then
    status=0
    wait "$session" || status=$?
  fi
  exit "$status"
fi

# Inside the private session bus.
echo $$ >"$XDG_RUNTIME_DIR/../inner.pid"

daemon_pid=""
stop_daemon() {
  if [ -n "$daemon_pid" ]; then
    kill -TERM "$daemon_pid" 2>/dev/null || true
    wait "$daemon_pid" 2>/dev/null || true
  fi
}
trap stop_daemon EXIT

# A throw-away password for a throw-away keyring; --unlock reads it from stdin.
gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$XDG_RUNTIME_DIR/keyring.env" 2>"$XDG_RUNTIME_DIR/keyring.log" <<<"qv-test-keyring" &
daemon_pid=$!

secrets_ready() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
    | grep -q "boolean true"
}

for _ in $(seq 1 100); do
  secrets_ready && break
  if ! kill -0 "$daemon_pid" 2>/dev/null; then
    echo "gnome-keyring-daemon beendet:" >&2
    cat "$XDG_RUNTIME_DIR/keyring.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! secrets_ready; then
  echo "Secret Service nicht erreichbar:" >&2
  cat "$XDG_RUNTIME_DIR/keyring.log" >&2
  exit 1
fi

run_forwarding_signals "$@"
exit "$status"
