#!/usr/bin/env bash
# Builds the benchmarks, generates the ledgers and prints one line per figure: the embedded
# engine at 10,000, 100,000 and 1,000,000 equipment, a private PostgreSQL server at 100,000 and
# 1,000,000.
usage() {
  cat <<'EOF'
usage: bench/run.sh [--engine sqlite|pg] [--size 10k|100k|1m] [FILTER]
  --engine  measure one engine only (default: both)
  --size    measure one size only (default: all three); the server is measured at 100k and
            1m, so "--size 10k" leaves it out
  FILTER    a regular expression: only the figures whose names it finds are measured
            ("bench/run.sh import" measures the import alone)
EOF
}
set -euo pipefail
engines="sqlite pg"; sizes="10k 100k 1m"; filter=""
while [ $# -gt 0 ]; do
  case "$1" in
    --engine) [ $# -ge 2 ] && [[ "$2" =~ ^(sqlite|pg)$ ]] || { usage >&2; exit 2; }; engines="$2"; shift 2 ;;
    --size) [ $# -ge 2 ] && [[ "$2" =~ ^(10k|100k|1m)$ ]] || { usage >&2; exit 2; }; sizes="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
    *) filter="$1"; shift ;;
  esac
done
has() { case " $2 " in *" $1 "*) return 0 ;; esac; return 1; }
wanted() { echo "$1" | grep -Eq -- "$filter"; }
sqlite=false; pg=false; pgmillion=false
has sqlite "$engines" && sqlite=true
has pg "$engines" && has 100k "$sizes" && pg=true
has pg "$engines" && has 1m "$sizes" && pgmillion=true

here="$(cd "$(dirname "$0")/.." && pwd)"
if $pg || $pgmillion; then "$here/tools/deps.sh" sqlite3 postgresql; else "$here/tools/deps.sh" sqlite3; fi
# shellcheck source=tools/pgserver.sh
. "$here/tools/pgserver.sh"
# the benchmarks share the build folder of run.sh and test.sh, so nothing is compiled twice
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DTAVLO_BENCH=ON >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target tavlo_bengen tavlo_bench tavlo
data="$(mktemp -d /tmp/tavlo-bench.XXXXXX)"
trap 'pgserver_stop; rm -rf "$data"' EXIT
out="$data/figures.txt"
: >"$out"

# The median of each figure over the rounds in a file; "paint" lines (the time to the ledger
# window's first screen, compared across sizes below) likewise.
medians() {
  awk '$1 == "figure" || $1 == "paint" {
         n = $2; if (!(n in count)) { order[++names] = n; kind[n] = $1; unit[n] = $1 == "figure" ? $5 : $4; target[n] = $12 }
         c = ++count[n]; if ($1 == "figure") { ours[n, c] = $4; base[n, c] = $7 } else ours[n, c] = $3 }
       function median(a, n, k,   i, j, v, t) {
         for (i = 1; i <= k; i++) v[i] = a[n, i] + 0
         for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
         return v[int((k + 1) / 2)] }
       END { for (i = 1; i <= names; i++) { n = order[i]; o = median(ours, n, count[n])
               if (kind[n] == "paint") { printf "paint %s %.2f %s\n", n, o, unit[n]; continue }
               b = median(base, n, count[n])
               printf "figure %s ours %.2f %s baseline %.2f %s ratio %.2f target %s\n", n, o, unit[n], b, unit[n], o / b, target[n] } }' "$1"
}

# growth tenfold in rows, from size $1 to size $2: at most linear; then the same growth of the
# sqlite3 shell, for comparison: caches make both grow faster than the rows
growth() {
  awk -v from="_$1" -v to="_$2" -v label="$3" '
       $1 == "figure" && substr($2, length($2) - length(from) + 1) == from { n = substr($2, 1, length($2) - length(from)); small[n] = $4; shell[n] = $7 }
       $1 == "figure" && substr($2, length($2) - length(to) + 1) == to { n = substr($2, 1, length($2) - length(to))
         if (n in small && n != "peak_rss" && small[n] > 0) {
           printf "figure growth_%s%s ours %.2f x baseline 10 x ratio %.2f target 1.2\n", n, label, $4 / small[n], $4 / small[n] / 10
           shells = shells sprintf("shell growth_%s%s %.2f x\n", n, label, $7 / shell[n]) } }
       END { printf "%s", shells }' "$out"
}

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

# ---- 10,000 and 100,000 equipment ------------------------------------------------------------
# The machine's speed drifts while the benchmark runs (other work, other guests on the host).
# The two sizes are therefore measured by turns, five rounds, and each figure is the median of
# its rounds, so that the growth figures compare both sizes under the same conditions.
rounds=5
bench_small() {
  local small="" n s r
  for s in 10k 100k; do has "$s" "$sizes" && small="$small $s"; done
  [ -n "$small" ] || return 0
  for s in $small; do n=${s%k}000; "$here/build/bench/tavlo_bengen" "$n" "$data/b$s.mdb" 20081; done
  for r in $(seq "$rounds"); do
    echo "round $r of $rounds" >&2
    for s in $small; do "$here/build/bench/tavlo_bench" "$s" "$data/b$s.mdb" 5 "$filter" >>"$data/rounds.txt"; done
  done
  # the paint lines are compared below, not shown; a filter may leave nothing else, which
  # grep would report as a failure
  medians "$data/rounds.txt" | tee -a "$out" | { grep -v '^paint' || true; }
  if has 100k "$small" && wanted startup_100k; then
    home() {
      local home="$data/home-$1"; mkdir -p "$home"
      [ -n "$2" ] && cp "$2" "$home/tavlo.mdb"
      "$here/build/tavlo" --home "$home" --init-db >/dev/null
    }
    home big "$data/b100k.mdb"; home empty ""
    startup_figure startup_100k "$data/home-big" "$data/home-empty"
  fi
  growth 10k 100k ""
}

# ---- 1,000,000 equipment ---------------------------------------------------------------------
# The ledger's own figures at a million rows (opening, peak memory, header sort, requery, the
# first screen of the window), three rounds, their growth from 100,000 and the first screen
# against the one of 10,000 rows. Generating the file takes about 35 seconds and each round
# about 80 (most of it the shell's own scans and sorts).
bench_million() {
  local r
  "$here/build/bench/tavlo_bengen" 1000000 "$data/b1m.mdb" 20081
  for r in 1 2 3; do
    echo "1m round $r of 3" >&2
    "$here/build/bench/tavlo_bench" 1m "$data/b1m.mdb" 3 "$filter" >>"$data/rounds-1m.txt"
  done
  medians "$data/rounds-1m.txt" | tee -a "$out" | { grep -v '^paint' || true; }
  awk '$1 == "paint" && $2 == "first_paint_10k" { small = $3 }
       $1 == "paint" && $2 == "first_paint_1m" { big = $3 }
       END { if (small > 0 && big > 0)
               printf "figure first_paint_1m ours %.2f ms baseline %.2f ms ratio %.2f target 1.5\n", big, small, big / small }' "$out" | tee -a "$out"
  growth 100k 1m "_1m"
  rm -f "$data/b1m.mdb"
}

# ---- PostgreSQL, 100,000 equipment -----------------------------------------------------------
# A private server as ./test.sh starts it, the same generated ledger of 100,000 equipment
# written into one database of it and an empty ledger into another. The reading figures are
# measured by turns with nothing else running, five rounds, each figure the median.
bench_postgres() {
  local conn="Provider=PostgreSQL;Data Source=127.0.0.1;Port=$pgport;User ID=tavlo;Initial Catalog="
  psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d postgres -c "create database bench" -c "create database empty"
  "$here/build/bench/tavlo_bengen" 100000 "${conn}bench;" 20081
  "$here/build/tavlo" --init-db "${conn}empty;" >/dev/null
  psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d bench -c "vacuum analyze"
  local r
  for r in $(seq "$rounds"); do
    echo "PostgreSQL round $r of $rounds" >&2
    "$here/build/bench/tavlo_bench" pg "${conn}bench;" 5 "$filter" >>"$data/pg-rounds.txt"
  done
  medians "$data/pg-rounds.txt" | tee -a "$out"
  if wanted startup_pg_100k; then
    # the homes name the server's databases in cfg.ini, as an administrator would write it
    local db
    for db in bench empty; do
      mkdir -p "$data/home-pg-$db"
      printf '[db]\r\nproviderIdx=3\r\ndefaultCon=0\r\npgServer=127.0.0.1\r\npgPort=%s\r\npgDb=%s\r\npgUser=tavlo\r\n' \
        "$pgport" "$db" >"$data/home-pg-$db/cfg.ini"
    done
    startup_figure startup_pg_100k "$data/home-pg-bench" "$data/home-pg-empty"
  fi
}

# ---- PostgreSQL, 1,000,000 equipment -----------------------------------------------------------
# The ledger read in slices from the server: opening, requery and header sort against psql
# reading the same rows (sorted by the server for the sort), peak memory, and the first screen
# against the one of 10,000 rows on the same server; three rounds, each figure the median.
# Writing the million by binary COPY takes the generator some 30 seconds of its own time; the rest
# is the server's (eight minutes in all on a machine busy with other builds).
bench_postgres_million() {
  local conn="Provider=PostgreSQL;Data Source=127.0.0.1;Port=$pgport;User ID=tavlo;Initial Catalog="
  local r
  psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d postgres -c "create database bench1m" -c "create database bench10k"
  "$here/build/bench/tavlo_bengen" 1000000 "${conn}bench1m;" 20081
  "$here/build/bench/tavlo_bengen" 10000 "${conn}bench10k;" 20081
  for db in bench1m bench10k; do psql -X -q -h 127.0.0.1 -p "$pgport" -U tavlo -d "$db" -c "vacuum analyze"; done
  for r in 1 2 3; do
    echo "PostgreSQL 1m round $r of 3" >&2
    "$here/build/bench/tavlo_bench" pg_10k "${conn}bench10k;" 3 "$filter" >>"$data/pg-rounds-1m.txt"
    "$here/build/bench/tavlo_bench" pg_1m "${conn}bench1m;" 3 "$filter" >>"$data/pg-rounds-1m.txt"
  done
  medians "$data/pg-rounds-1m.txt" | tee -a "$out" | { grep -v '^paint' || true; }
  awk '$1 == "paint" && $2 == "first_paint_pg_10k" { small = $3 }
       $1 == "paint" && $2 == "first_paint_pg_1m" { big = $3 }
       END { if (small > 0 && big > 0)
               printf "figure first_paint_pg_1m ours %.2f ms baseline %.2f ms ratio %.2f target 1.5\n", big, small, big / small }' "$out" | tee -a "$out"
}

if $sqlite; then
  bench_small
  has 1m "$sizes" && bench_million
fi
if $pg || $pgmillion; then pgserver_start; fi
if $pg; then bench_postgres; fi
if $pgmillion; then bench_postgres_million; fi
