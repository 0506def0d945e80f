#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: on SQLite always, and on a
# PostgreSQL 15 server of its own (started here, stopped at the end) unless
# ZY_TEST_PG already names one or ZY_TEST_PG=off (its cases are then listed as skipped).
# At the end: how many tests passed, failed and were skipped on each engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# No library includes a header of a layer above its own.
/usr/bin/python3 "$root/scripts/check-layers.py"
# Line tables only in the libraries: a failing test still names file and line, and the
# build costs a third less than with full debug information. -O1 costs a fifth less
# than -O2 again; the programs run.sh builds keep -O2.
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

pgdir=""
cleanup() {
  if [ -n "$pgdir" ]; then
    "$root/scripts/pg-test-server.sh" stop "$pgdir/srv" || true
    rm -rf "$pgdir"
  fi
}
trap cleanup EXIT

if [ "${ZY_TEST_PG:-}" = "off" ]; then
  unset ZY_TEST_PG
elif [ -z "${ZY_TEST_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/zy-pg.XXXXXX)
  chmod 755 "$pgdir"
  ZY_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pgdir/srv")
  export ZY_TEST_PG
  echo "PostgreSQL-Testserver: ${ZY_TEST_PG}"
fi

cd "$root/build/test"
junit="$root/build/test/Testing/ergebnis.xml"
rm -f "$junit"
# ctest's own closing lines come first; its exit code is the script's.
rc=0
ctest --output-on-failure -j"$(nproc)" --timeout 600 --output-junit "$junit" || rc=$?
if [ -f "$junit" ]; then
  /usr/bin/python3 "$root/scripts/test-summary.py" "$junit" || true
fi
exit "$rc"
