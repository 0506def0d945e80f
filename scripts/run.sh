#!/usr/bin/env bash
# Installs what is missing, builds zydemo, zystart and ZySQL, sets up the demo installation on
# the first start (embedded SQLite database with demo data) and starts zystart.
#   run.sh [zydemo arguments, e.g. --force or --employees 5000]
# --force refuses while a zystart works on the demo database, and keeps a workstation's own
# zystart.ini, odbc.ini and registry.ini as a dated copy beside the new ones. zydemo stops the
# start (exit code 1) when the installation is one zystart cannot open, naming the command
# that mends it.
# Without a display it stops, unless ZY_OFFSCREEN=1 asks for a start without windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/run"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ "${ZY_OFFSCREEN:-}" = "1" ]; then
    echo "Keine Anzeige gefunden: Tesk.Zy startet ohne sichtbare Fenster (ZY_OFFSCREEN=1)."
    export QT_QPA_PLATFORM=offscreen
  else
    echo "Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY sind leer): Tesk.Zy braucht eine grafische Sitzung; ZY_OFFSCREEN=1 startet ohne Fenster." >&2
    exit 1
  fi
fi

"$root/scripts/install-deps.sh"
# Only the two programs it starts. Configured once; the build configures again by itself
# when a CMake file changed.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZY_BUILD_TESTS=OFF -DZY_BUILD_BENCH=OFF >/dev/null
fi
# The lines of targets that are up to date and of a new configuration are left out, so
# a start with nothing to build prints none; compiler output and errors pass.
cmake --build "$build" --target zydemo zystart ZySQL -j"$(nproc)" -- --no-print-directory -s \
  | { grep -v -E '^\[ *[0-9]+%\] (Built target|Automatic MOC( and UIC)? for target)|^-- ' || true; }

for program in zydemo zystart; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "Das Programm $program wurde nicht gebaut ($build/bin/$program fehlt)." >&2
    exit 1
  fi
done

"$build/bin/zydemo" "$@"
exec "$build/bin/zystart"
