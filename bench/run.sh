#!/usr/bin/env bash
# Builds the benchmarks, generates 10,000, 100,000 and 1,000,000 equipment and prints one line
# per figure.
set -euo pipefail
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
  "$here/build/bench/tavlo_bench" 10k "$data/b10000.mdb" >>"$data/rounds.txt"
  "$here/build/bench/tavlo_bench" 100k "$data/b100000.mdb" >>"$data/rounds.txt"
done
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
medians "$data/rounds.txt" | tee -a "$out" | grep -v "^paint"

# start-up to the sign-in window: a home folder holding the large database against an empty one,
# run by turns so that both see the same load on the machine; the median of 11 runs each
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
growth 10k 100k ""

# ---- 1,000,000 equipment -------------------------------------------------------------------
# The ledger's own figures at a million rows (opening, peak memory, header sort, requery, the
# first screen of the window), three rounds, their growth from 100,000 and the first screen
# against the one of 10,000 rows. Generating the file takes about 35 seconds and each round
# about 80 (most of it the shell's own scans and sorts).
"$here/build/bench/tavlo_bengen" 1000000 "$data/b1000000.mdb" 20081
for r in 1 2 3; do
  echo "1m round $r of 3" >&2
  "$here/build/bench/tavlo_bench" 1m "$data/b1000000.mdb" 3 >>"$data/rounds-1m.txt"
done
medians "$data/rounds-1m.txt" | tee -a "$out" | grep -v '^paint'
awk '$1 == "paint" && $2 == "first_paint_10k" { small = $3 }
     $1 == "paint" && $2 == "first_paint_1m" { big = $3 }
     END { printf "figure first_paint_1m ours %.2f ms baseline %.2f ms ratio %.2f target 1.5\n", big, small, big / small }' "$out" | tee -a "$out"
growth 100k 1m "_1m"
rm -f "$data/b1000000.mdb"
