# shellcheck shell=bash
# Starts a private PostgreSQL server in a temporary folder; sourced by test.sh and bench/run.sh.
#   pgserver_start   initialises and starts it: user "tavlo", trust authentication on 127.0.0.1,
#                    a random port in $pgport, fsync off (the data are thrown away afterwards)
#   pgserver_stop    stops it and removes its folder; callers run it on exit
# As root the server runs as "postgres", which may not own files elsewhere; otherwise as the
# calling user.
pgserver_start() {
  pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
  pgwork="$(mktemp -d /tmp/tavlo-test.XXXXXX)"
  chmod 755 "$pgwork"
  pgdata="$pgwork/pg"
  pguser="postgres"
  if [ "$(id -u)" -ne 0 ]; then pguser="$(id -un)"; fi
  mkdir -p "$pgdata"; chown "$pguser" "$pgdata"
  pgport=$(( 20000 + RANDOM % 20000 ))
  pgserver_run "$pgbin/initdb" -D "$pgdata" -U tavlo -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  pgserver_run "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $pgport -k $pgdata -c fsync=off" start >/dev/null
}

pgserver_run() { if [ "$(id -u)" -eq 0 ]; then runuser -u "$pguser" -- "$@"; else "$@"; fi; }

pgserver_stop() {
  [ -n "${pgwork:-}" ] || return 0
  pgserver_run "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgwork"
}
