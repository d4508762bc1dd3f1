#!/usr/bin/env bash
# Builds the benchmarks, generates 10,000 and 100,000 equipment on the embedded engine and
# 100,000 on a private PostgreSQL server, and prints one line per figure.
# An argument is a regular expression: only the figures whose names it finds are measured
# ("bench/run.sh import" measures the import alone).
set -euo pipefail
filter="${1:-}"
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/deps.sh" sqlite3 postgresql
# shellcheck source=tools/pgserver.sh
. "$here/tools/pgserver.sh"
# the benchmarks share the build folder of run.sh and test.sh, so nothing is compiled twice
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DTAVLO_BENCH=ON >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target tavlo_bengen tavlo_bench tavlo
data="$(mktemp -d /tmp/tavlo-bench.XXXXXX)"
trap 'pgserver_stop; rm -rf "$data"' EXIT
out="$data/figures.txt"
for n in 10000 100000; do
  "$here/build/bench/tavlo_bengen" "$n" "$data/b$n.mdb" 20081
done
# The machine's speed drifts while the benchmark runs (other work, other guests on the host).
# The two sizes are therefore measured by turns, five rounds, and each figure is the median of
# its rounds, so that the growth figures compare both sizes under the same conditions.
rounds=5
# The median of every figure over the rounds of a file of "figure" lines.
medians() {
  awk '$1 == "figure" {
         n = $2; if (!(n in count)) { order[++names] = n; unit[n] = $5; target[n] = $12 }
         c = ++count[n]; ours[n, c] = $4; base[n, c] = $7 }
       function median(a, n, k,   i, j, v, t) {
         for (i = 1; i <= k; i++) v[i] = a[n, i] + 0
         for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
         return v[int((k + 1) / 2)] }
       END { for (i = 1; i <= names; i++) { n = order[i]; o = median(ours, n, count[n]); b = median(base, n, count[n])
               printf "figure %s ours %.2f %s baseline %.2f %s ratio %.2f target %s\n", n, o, unit[n], b, unit[n], o / b, target[n] } }' "$1"
}
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  "$here/build/bench/tavlo_bench" 10k "$data/b10000.mdb" 5 "$filter" >>"$data/rounds.txt"
  "$here/build/bench/tavlo_bench" 100k "$data/b100000.mdb" 5 "$filter" >>"$data/rounds.txt"
done
medians "$data/rounds.txt" | tee -a "$out"

# Start-up to the sign-in window: the real program with a home folder whose database is large
# against one whose database is empty, run by turns so that both see the same load on the
# machine; the median of 11 runs each. Arguments: figure name, the two home folders.
startup_figure() {
  local big="" empty="" _
  runms() {
    local s e; s=$(date +%s%N)
    QT_QPA_PLATFORM=offscreen "$here/build/tavlo" --home "$1" --quit-at-signin 2>/dev/null
    e=$(date +%s%N); echo $(( (e - s) / 1000000 ))
  }
  for _ in $(seq 11); do big="$big $(runms "$2")"; empty="$empty $(runms "$3")"; done
  median() { echo "$1" | tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n 6p; }
  awk -v n="$1" -v b="$(median "$big")" -v e="$(median "$empty")" \
    'BEGIN { printf "figure %s ours %.1f ms baseline %.1f ms ratio %.2f target 1.2\n", n, b, e, b / e }' | tee -a "$out"
}
home() {
  local home="$data/home-$1"; mkdir -p "$home"
  [ -n "$2" ] && cp "$2" "$home/tavlo.mdb"
  "$here/build/tavlo" --home "$home" --init-db >/dev/null
}
home big "$data/b100000.mdb"; home empty ""
if echo startup_100k | grep -Eq -- "$filter"; then
  startup_figure startup_100k "$data/home-big" "$data/home-empty"
fi

# growth from 10,000 to 100,000 rows: at most linear
awk '$1 == "figure" && $2 ~ /_10k$/ { n = $2; sub(/_10k$/, "", n); small[n] = $4 }
     $1 == "figure" && $2 ~ /_100k$/ { n = $2; sub(/_100k$/, "", n); if (n in small && n != "peak_rss" && small[n] > 0)
       printf "figure growth_%s ours %.2f x baseline 10 x ratio %.2f target 1.2\n", n, $4 / small[n], $4 / small[n] / 10 }' "$out"
# the same growth of the sqlite3 shell, for comparison: caches make both grow faster than the rows
awk '$1 == "figure" && $2 ~ /_10k$/ { n = $2; sub(/_10k$/, "", n); small[n] = $7 }
     $1 == "figure" && $2 ~ /_100k$/ { n = $2; sub(/_100k$/, "", n); if (n in small && n != "peak_rss" && small[n] > 0)
       printf "shell growth_%s %.2f x\n", n, $7 / small[n] }' "$out"

# PostgreSQL: a private server as ./test.sh starts it, the same generated ledger of 100,000
# equipment written into one database of it and an empty ledger into another. The reading
# figures are measured by turns with nothing else running, five rounds, each figure the median.
bench_postgres() {
  pgserver_start
  local conn="Provider=PostgreSQL;Data Source=127.0.0.1;Port=$pgport;User ID=tavlo;Initial Catalog="
  psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d postgres -c "create database bench" -c "create database empty"
  "$here/build/bench/tavlo_bengen" 100000 "${conn}bench;" 20081
  "$here/build/tavlo" --init-db "${conn}empty;" >/dev/null
  psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d bench -c "vacuum analyze"
  local r
  for r in $(seq "$rounds"); do
    echo "PostgreSQL round $r of $rounds" >&2
    "$here/build/bench/tavlo_bench" pg "${conn}bench;" >>"$data/pg-rounds.txt"
  done
  medians "$data/pg-rounds.txt" | tee -a "$out"
  # the homes name the server's databases in cfg.ini, as an administrator would write it
  local db
  for db in bench empty; do
    mkdir -p "$data/home-pg-$db"
    printf '[db]\r\nproviderIdx=3\r\ndefaultCon=0\r\npgServer=127.0.0.1\r\npgPort=%s\r\npgDb=%s\r\npgUser=tavlo\r\n' \
      "$pgport" "$db" >"$data/home-pg-$db/cfg.ini"
  done
  startup_figure startup_pg_100k "$data/home-pg-bench" "$data/home-pg-empty"
}
bench_postgres
