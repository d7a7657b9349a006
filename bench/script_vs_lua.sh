#!/usr/bin/env bash
# The programs of bench/scripts in a script of ours (dorvanel-tool run) and in
# Lua 5.4, each timed as a whole process; the output of both must agree.
# The two run back to back, RUNS pairs per program, the one that goes first
# alternating. A program's ratio is the median of the pairs' ratios: the
# speed of a shared machine changes from one second to the next, and a pair
# mostly sees one speed where two separate medians may each see another.
# Prints every program's median times and ratio, then the worst ratio.
# Usage: bench/script_vs_lua.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-9}"
here="$(cd "$(dirname "$0")" && pwd)"
tool="$build/bin/dorvanel-tool"
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing (make bench installs it)" >&2; exit 1; }
[[ -x $tool ]] || { echo "$tool is missing (build first)" >&2; exit 1; }

# The wall time of one run of a command, in seconds.
seconds() {
  local t
  t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$t"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-14s %10s %10s %7s\n' program script lua ratio
worst=0
worstName=""
for pas in "$here"/scripts/*.pas; do
  name=$(basename "$pas" .pas)
  lua="$here/scripts/$name.lua"
  [[ -f $lua ]] || continue
  if [[ "$("$tool" run "$pas")" != "$(lua5.4 "$lua")" ]]; then
    echo "$name: the script and its Lua twin print different results" >&2
    exit 1
  fi
  ours=() theirs=() ratios=()
  for ((r = 0; r < runs; r++)); do
    if ((r % 2)); then
      o=$(seconds "$tool" run "$pas"); l=$(seconds lua5.4 "$lua")
    else
      l=$(seconds lua5.4 "$lua"); o=$(seconds "$tool" run "$pas")
    fi
    ours+=("$o") theirs+=("$l")
    ratios+=("$(awk -v o="$o" -v l="$l" 'BEGIN { print o / l }')")
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  l=$(printf '%s\n' "${theirs[@]}" | median)
  ratio=$(printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }')
  printf '%-14s %9.3fs %9.3fs %6sx\n' "$name" "$o" "$l" "$ratio"
  if awk -v r="$ratio" -v w="$worst" 'BEGIN { exit !(r > w) }'; then worst=$ratio; worstName=$name; fi
done
printf 'worst ratio: %sx (%s); goal <= 1.5x\n' "$worst" "$worstName"
