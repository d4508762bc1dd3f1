#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh" postgresql xvfb poppler-utils
"$here/tools/build.sh"

pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
work="$(mktemp -d /tmp/tavlo-test.XXXXXX)"
chmod 755 "$work"
pgdata="$work/pg"
pguser="postgres"
run_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u "$pguser" -- "$@"; else "$@"; fi; }
if [ "$(id -u)" -ne 0 ]; then pguser="$(id -un)"; fi
mkdir -p "$pgdata"; chown "$pguser" "$pgdata"
port=$(( 20000 + RANDOM % 20000 ))
cleanup() {
  run_pg "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
run_pg "$pgbin/initdb" -D "$pgdata" -U tavlo -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
run_pg "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $pgdata -c fsync=off" start >/dev/null

export TAVLO_TEST_PG="host=127.0.0.1;port=$port;user=tavlo"
export QT_QPA_PLATFORM=offscreen
# texts sort in the order of the system's language; the tests expect the program's own, Chinese
export LC_ALL=C.UTF-8
cd "$here/build"
ctest --output-on-failure -j"$(nproc)" "$@"
