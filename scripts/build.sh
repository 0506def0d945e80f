#!/usr/bin/env bash
# Configures and builds into the given folder (default build/test).
#   build.sh [folder] [extra cmake arguments...]
# With ccache on PATH it compiles through it (paths below the repository count as the
# same, so clones share hits); nothing needs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/test}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" -- --no-print-directory -s
