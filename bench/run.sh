#!/usr/bin/env bash
# Runs every benchmark program built in BUILD/bench.
# Usage: bench/run.sh [BUILD] [benchmark options...]
set -euo pipefail
build="${1:-build}"
shift || true
found=0
for exe in "$build"/bench/*; do
  [[ -f $exe && -x $exe ]] || continue
  found=1
  echo "== $(basename "$exe")"
  "$exe" "$@"
done
[[ $found -eq 1 ]] || { echo "no benchmark programs in $build/bench (run make bench)" >&2; exit 1; }
"$(dirname "$0")/script_vs_lua.sh" "$build"
"$(dirname "$0")/import_vs_python.py" "$build"
"$(dirname "$0")/tool_vs_sqlite.py" "$build"
