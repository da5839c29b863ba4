#!/usr/bin/env bash
# Renders the company logos from their SVG sources into the PNGs the terminal ships:
#   assets/images/logo/quavel.svg         -> quavel.png          (dark ink, light themes)
#   assets/images/logo/quavel_on_dark.svg -> quavel_on_dark.png  (light ink, dark themes)
# Run it by hand after changing a source and commit the PNGs; no build or test runs it.
# Needs rsvg-convert from the Debian package librsvg2-bin.
set -euo pipefail

logo_dir="$(cd "$(dirname "$0")/.." && pwd)/assets/images/logo"

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert fehlt: apt-get install librsvg2-bin" >&2
  exit 1
fi

for name in quavel quavel_on_dark; do
  rsvg-convert --format=png --output="$logo_dir/$name.png" "$logo_dir/$name.svg"
done
