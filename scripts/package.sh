#!/usr/bin/env bash
# Builds the Debian packages in build/: qvdazevodiro_<version>_<arch>.deb (the terminal with
# its kiosk session) and qvsim_<version>_<arch>.deb (the stand-in server with the demo
# company), from the plain build that scripts/run.sh uses.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qvdazevodiro qvsim qv_package_files
rm -f build/*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/*.deb
