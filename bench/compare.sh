#!/bin/bash
# Compares two builds of a Google Benchmark binary on a shared, noisy machine: runs them in
# A B B A order for a number of rounds and prints, per benchmark, the median over rounds of
# B's time per group divided by A's (each round's pair taken together, so a busy spell
# slows both), the spread of that ratio, and each side's best time.
#   bench/compare.sh old/generator_bench new/generator_bench [rounds] [filter]
set -euo pipefail
a=$1 b=$2 rounds=${3:-6} filter=${4:-Generate}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for r in $(seq 1 "$rounds"); do
  for side in A B B A; do
    bin=$a
    [ "$side" = B ] && bin=$b
    "$bin" --benchmark_min_time=0.3 --benchmark_filter="$filter" 2>/dev/null |
      awk -v r="$r" -v s="$side" '/per_group=/ {
        v = $NF; sub("per_group=", "", v); x = v + 0
        if (v ~ /ns$/) x /= 1000; else if (v ~ /ms$/) x *= 1000
        print r, s, $1, x }'
  done
done >"$out"
# Per round and benchmark: the mean of each side's two runs, their ratio, each side's best.
awk '{ k = $1 " " $3; sum[k, $2] += $4; n[k, $2]++
       if (!(($3, $2) in best) || $4 < best[$3, $2]) best[$3, $2] = $4; names[$3] = 1; keys[k] = $3 }
     END { for (k in keys) print keys[k], (sum[k, "B"] / n[k, "B"]) / (sum[k, "A"] / n[k, "A"]), best[keys[k], "A"], best[keys[k], "B"] }' "$out" |
  sort -k1,1V -k2,2g |
  awk '{ r[$1, ++c[$1]] = $2; a[$1] = $3; b[$1] = $4; if (!($1 in seen)) { seen[$1] = 1; order[++m] = $1 } }
       END { for (i = 1; i <= m; i++) { k = order[i]; n = c[k]
               med = n % 2 ? r[k, (n + 1) / 2] : (r[k, n / 2] + r[k, n / 2 + 1]) / 2
               printf "%-26s B/A median %.3f [%.3f .. %.3f]  best A %.2f us  best B %.2f us\n", k, med, r[k, 1], r[k, n], a[k], b[k] } }'
