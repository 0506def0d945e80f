#!/usr/bin/env bash
# A throw-away PostgreSQL 15 server for the tests: initdb into a temporary folder,
# run as an unprivileged user, listening on 127.0.0.1 and a free port only.
#   pg-test-server.sh start <folder>   prints the ZY_TEST_PG connect string
#   pg-test-server.sh stop <folder>
# The folder's parents must be enterable by the postgres user when run as root.
set -euo pipefail

cmd=${1:?start|stop}
dir=${2:?folder}
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    (cd / && "$@")
  fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  chmod 700 "$dir"
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  # Every role logs in without a password but zy_refused: the tests of a refused login
  # use it with a wrong one.
  as_owner sed -i '1i host all zy_refused all scram-sha-256' "$dir/data/pg_hba.conf"
  as_owner mkdir -p "$dir/sock"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir/sock -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
  echo "Driver=PostgreSQL;Host=127.0.0.1;Port=$port;UID=postgres;Database=postgres"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac
