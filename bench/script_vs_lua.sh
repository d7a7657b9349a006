#!/usr/bin/env bash
# The programs of bench/scripts in a script of ours (dorvanel-tool run) and in
# Lua 5.4, each timed as a whole process. The two are run interleaved, RUNS
# times each, and the medians are compared; the output of both must agree.
# Prints every program's times and ratio, then the worst ratio.
# Usage: bench/script_vs_lua.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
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

printf '%-10s %10s %10s %7s\n' program script lua ratio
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
  ours=() theirs=()
  for ((r = 0; r < runs; r++)); do
    ours+=("$(seconds "$tool" run "$pas")")
    theirs+=("$(seconds lua5.4 "$lua")")
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  l=$(printf '%s\n' "${theirs[@]}" | median)
  ratio=$(awk -v o="$o" -v l="$l" 'BEGIN { printf "%.2f", o / l }')
  printf '%-10s %9.3fs %9.3fs %6sx\n' "$name" "$o" "$l" "$ratio"
  if awk -v r="$ratio" -v w="$worst" 'BEGIN { exit !(r > w) }'; then worst=$ratio; worstName=$name; fi
done
printf 'worst ratio: %sx (%s); goal <= 1.5x\n' "$worst" "$worstName"
