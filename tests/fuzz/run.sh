#!/usr/bin/env bash
# Runs every fuzz_* executable in DIR for SECONDS, in parallel; a crash, or an
# input that takes longer than 25 s (a job that does not end), fails.
set -uo pipefail
dir=$1 seconds=$2
status=0 pids=()
for f in "$dir"/fuzz_*; do
  [[ -f $f && -x $f ]] || continue  # the logs of an earlier run lie here too
  name=$(basename "$f")
  mkdir -p "$dir/corpus/$name" "$dir/crashes"
  seeds=$(dirname "$0")/seeds/${name#fuzz_}  # optional starting inputs, read only
  [ -d "$seeds" ] || seeds=
  "$f" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$dir/crashes/$name-" \
       "$dir/corpus/$name" $seeds >"$dir/$name.log" 2>&1 &
  pids+=("$!:$name")
done
for p in "${pids[@]}"; do
  if wait "${p%%:*}"; then echo "clean: ${p#*:}"; else echo "FAILED: ${p#*:} (see $dir/${p#*:}.log)"; status=1; fi
done
exit $status
