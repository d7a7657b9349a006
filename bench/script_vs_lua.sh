#!/usr/bin/env bash
# The programs of bench/scripts in a script of ours (dorvanel-tool run), in
# Lua 5.4 and in LuaJIT's interpreter (luajit -joff), each timed as a whole
# process; the output of all three must agree. A program NAME.pas has its Lua
# twin NAME.lua; LuaJIT runs NAME.luajit.lua where the twin needs Lua 5.4's
# operators (bitwise, integer division) that LuaJIT spells as calls of `bit`.
# The three run one after another, RUNS rounds per program, the one that goes
# first turning round. A program's ratio to each peer is the median of the
# rounds' ratios: the speed of a shared machine changes from one second to
# the next, and a round mostly sees one speed where separate medians may each
# see another.
# Prints the start of each process alone (an empty program), which every
# figure includes, then every program's median times and ratios, then the
# worst ratios.
# Usage: bench/script_vs_lua.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-9}"
here="$(cd "$(dirname "$0")" && pwd)"
tool="$build/bin/dorvanel-tool"
for peer in lua5.4 luajit; do
  command -v $peer >/dev/null || { echo "$peer is missing (make bench installs it)" >&2; exit 1; }
done
[[ -x $tool ]] || { echo "$tool is missing (build first)" >&2; exit 1; }

# The wall time of one run of a command, in seconds.
seconds() {
  local t
  t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$t"
}

# Runs the program of this round: 0 ours, 1 Lua 5.4, 2 LuaJIT's interpreter.
program() {
  case $1 in
    0) "$tool" run "$pas" ;;
    1) lua5.4 "$lua" ;;
    2) luajit -joff "$jit" ;;
  esac
}
program_name() { case $1 in 1) echo "Lua 5.4" ;; 2) echo "LuaJIT" ;; esac; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Medians of RUNS rounds of the three on the program in pas, lua and jit,
# the one that goes first turning round, into m; the rounds' ratios of ours
# to each peer into byLua and byJit.
rounds() {
  local times=([0]="" [1]="" [2]="") t r k c
  byLua=() byJit=() m=()
  for ((r = 0; r < runs; r++)); do
    t=()
    for ((k = 0; k < 3; k++)); do
      c=$(((r + k) % 3))
      t[c]=$(seconds program $c)
    done
    for c in 0 1 2; do times[c]+="${t[c]} "; done
    byLua+=("$(ratio "${t[0]}" "${t[1]}")") byJit+=("$(ratio "${t[0]}" "${t[2]}")")
  done
  for c in 0 1 2; do m[c]=$(printf '%s\n' ${times[c]} | median); done
}

# The start of each process alone, which every figure below includes.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
pas=$empty/empty.pas lua=$empty/empty.lua jit=$lua
echo 'begin end.' >"$pas"
: >"$lua"
rounds
printf 'start of the process (an empty program): script %.3fs, lua5.4 %.3fs, luajit %.3fs\n' "${m[0]}" "${m[1]}" "${m[2]}"

printf '%-14s %9s %9s %9s %8s %8s\n' program script lua5.4 luajit "vs lua" "vs jit"
worstLua=0 worstLuaName="" worstJit=0 worstJitName=""
for pas in "$here"/scripts/*.pas; do
  name=$(basename "$pas" .pas)
  lua="$here/scripts/$name.lua"
  [[ -f $lua ]] || continue
  jit="$here/scripts/$name.luajit.lua"
  [[ -f $jit ]] || jit=$lua
  expected=$(program 0)
  for c in 1 2; do
    if [[ "$(program $c)" != "$expected" ]]; then
      echo "$name: the script and its twin in $(program_name $c) print different results" >&2
      exit 1
    fi
  done
  rounds
  rl=$(printf '%s\n' "${byLua[@]}" | median | awk '{ printf "%.2f", $1 }')
  rj=$(printf '%s\n' "${byJit[@]}" | median | awk '{ printf "%.2f", $1 }')
  printf '%-14s %8.3fs %8.3fs %8.3fs %7sx %7sx\n' "$name" "${m[0]}" "${m[1]}" "${m[2]}" "$rl" "$rj"
  if greater "$rl" "$worstLua"; then worstLua=$rl worstLuaName=$name; fi
  if greater "$rj" "$worstJit"; then worstJit=$rj worstJitName=$name; fi
done
printf 'worst ratio to Lua 5.4: %sx (%s); goal <= 1.0x\n' "$worstLua" "$worstLuaName"
printf 'worst ratio to luajit -joff: %sx (%s); goal <= 1.3x\n' "$worstJit" "$worstJitName"
