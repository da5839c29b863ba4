#!/usr/bin/env bash
# Runs a program with a PC/SC service directory of its own, so that the tests start their
# own pcscd (tests/support/virtual_tag.py) without touching a system one: a private mount
# namespace with an empty /run/pcscd. Needs root (as in CI); elsewhere the program runs
# without QV_PCSC_PRIVATE and its PC/SC tests skip.
#
#   with-pcscd.sh <program> [arguments...]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "Aufruf: $0 <Programm> [Argumente...]" >&2
  exit 2
fi

if [ "${QV_PCSC_PRIVATE:-}" = 1 ]; then
  exec "$@"
fi
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  mkdir -p /run/pcscd
  exec unshare --mount --propagation private bash -c \
    'mount -t tmpfs -o mode=0755 qv-pcscd /run/pcscd && QV_PCSC_PRIVATE=1 exec "$@"' \
    with-pcscd "$@"
fi
echo "with-pcscd.sh: kein eigener PC/SC-Bereich möglich (nicht root oder unshare verweigert)" >&2
exec "$@"
