#!/usr/bin/env bash
# Installs every Debian package the terminal needs to build, test and run.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev qt6-httpserver-dev qt6-websockets-dev
  qt6-svg-dev libqt6svg6 qt6-qpa-plugins libfontconfig-dev libxcb1-dev
  libbenchmark-dev
  xvfb xauth xdotool x11-apps imagemagick
  gnome-keyring dbus-x11 libsecret-tools
  sox pulseaudio libpulse-dev
  libpcsclite-dev pcscd libccid vsmartcard-vpcd x11-xkb-utils clang-14 libclang-rt-14-dev
  python3 at-spi2-core python3-pyatspi
  help2man lintian cage xwayland qt6-wayland systemd-container
  openbox wmctrl x11-utils
  openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installiere Pakete: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
