#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh), installs them on this machine, checks the
# installed terminal, stand-in and kiosk session, runs lintian and removes them again
# (tests/package/installed_package.py). Needs root: it installs packages and runs the kiosk
# session as the kiosk user. Elsewhere it says so and ends with 77, the skip code of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "Paketprüfung übersprungen: sie braucht root (apt-get, Kiosk-Benutzer)."
    exit 77
fi
bash scripts/package.sh
python3 tests/package/installed_package.py build/qvdazevodiro_*.deb build/qvsim_*.deb
