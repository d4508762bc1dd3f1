#!/usr/bin/env bash
# Builds the benchmarks, generates 10,000 and 100,000 equipment and prints one line per figure.
# An argument is a regular expression: only the figures whose names it finds are measured
# ("bench/run.sh import" measures the import alone).
set -euo pipefail
filter="${1:-}"
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/deps.sh" sqlite3
# the benchmarks share the build folder of run.sh and test.sh, so nothing is compiled twice
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DTAVLO_BENCH=ON >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target tavlo_bengen tavlo_bench tavlo
data="$(mktemp -d /tmp/tavlo-bench.XXXXXX)"
trap 'rm -rf "$data"' EXIT
out="$data/figures.txt"
for n in 10000 100000; do
  "$here/build/bench/tavlo_bengen" "$n" "$data/b$n.mdb" 20081
done
# The machine's speed drifts while the benchmark runs (other work, other guests on the host).
# The two sizes are therefore measured by turns, five rounds, and each figure is the median of
# its rounds, so that the growth figures compare both sizes under the same conditions.
rounds=5
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  "$here/build/bench/tavlo_bench" 10k "$data/b10000.mdb" 5 "$filter" >>"$data/rounds.txt"
  "$here/build/bench/tavlo_bench" 100k "$data/b100000.mdb" 5 "$filter" >>"$data/rounds.txt"
done
awk '$1 == "figure" {
       n = $2; if (!(n in count)) { order[++names] = n; unit[n] = $5; target[n] = $12 }
       c = ++count[n]; ours[n, c] = $4; base[n, c] = $7 }
     function median(a, n, k,   i, j, v, t) {
       for (i = 1; i <= k; i++) v[i] = a[n, i] + 0
       for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
       return v[int((k + 1) / 2)] }
     END { for (i = 1; i <= names; i++) { n = order[i]; o = median(ours, n, count[n]); b = median(base, n, count[n])
             printf "figure %s ours %.2f %s baseline %.2f %s ratio %.2f target %s\n", n, o, unit[n], b, unit[n], o / b, target[n] } }' \
  "$data/rounds.txt" | tee -a "$out"

# start-up to the sign-in window: a home folder holding the large database against an empty one,
# run by turns so that both see the same load on the machine; the median of 11 runs each
if echo startup_100k | grep -Eq -- "$filter"; then
  home() {
    local home="$data/home-$1"; mkdir -p "$home"
    [ -n "$2" ] && cp "$2" "$home/tavlo.mdb"
    "$here/build/tavlo" --home "$home" --init-db >/dev/null
  }
  home big "$data/b100000.mdb"; home empty ""
  runms() {
    local s e; s=$(date +%s%N)
    QT_QPA_PLATFORM=offscreen "$here/build/tavlo" --home "$data/home-$1" --quit-at-signin 2>/dev/null
    e=$(date +%s%N); echo $(( (e - s) / 1000000 ))
  }
  bigs=""; emptys=""
  for i in $(seq 11); do bigs="$bigs $(runms big)"; emptys="$emptys $(runms empty)"; done
  median() { echo "$1" | tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n 6p; }
  big=$(median "$bigs"); empty=$(median "$emptys")
  awk -v b="$big" -v e="$empty" 'BEGIN { printf "figure startup_100k ours %.1f ms baseline %.1f ms ratio %.2f target 1.2\n", b, e, b / e }' | tee -a "$out"
fi

# growth from 10,000 to 100,000 rows: at most linear
awk '$1 == "figure" && $2 ~ /_10k$/ { n = $2; sub(/_10k$/, "", n); small[n] = $4 }
     $1 == "figure" && $2 ~ /_100k$/ { n = $2; sub(/_100k$/, "", n); if (n in small && n != "peak_rss" && small[n] > 0)
       printf "figure growth_%s ours %.2f x baseline 10 x ratio %.2f target 1.2\n", n, $4 / small[n], $4 / small[n] / 10 }' "$out"
# the same growth of the sqlite3 shell, for comparison: caches make both grow faster than the rows
awk '$1 == "figure" && $2 ~ /_10k$/ { n = $2; sub(/_10k$/, "", n); small[n] = $7 }
     $1 == "figure" && $2 ~ /_100k$/ { n = $2; sub(/_100k$/, "", n); if (n in small && n != "peak_rss" && small[n] > 0)
       printf "shell growth_%s %.2f x\n", n, $7 / small[n] }' "$out"
