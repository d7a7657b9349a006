#!/usr/bin/env bash
# The same four programs in a script of ours (dorvanel-tool run) and in Lua 5.4,
# each timed as a whole process, best of RUNS; prints both times and the ratio.
# Usage: bench/script_vs_lua.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
tool="$build/bin/dorvanel-tool"
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing (make bench installs it)" >&2; exit 1; }
[[ -x $tool ]] || { echo "$tool is missing (build first)" >&2; exit 1; }

# The best wall time of RUNS runs of a command, in seconds.
best() {
  local best="" t
  for ((r = 0; r < runs; r++)); do
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
    best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  echo "$best"
}

printf '%-10s %10s %10s %7s\n' program script lua ratio
for name in for_sum while_if calls concat; do
  ours=$(best "$tool" run "$here/scripts/$name.pas")
  lua=$(best lua5.4 "$here/scripts/$name.lua")
  awk -v n="$name" -v o="$ours" -v l="$lua" 'BEGIN { printf "%-10s %9.3fs %9.3fs %6.2fx\n", n, o, l, o / l }'
done
