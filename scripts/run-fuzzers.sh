#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a bounded time each (default
# 20 seconds; FUZZ_SECONDS=600 for a longer run by hand), starting from the
# seeds kept beside the target's source. Any crash, leak or hang fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
status=0
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for target in build/fuzz/core/*_fuzz; do
  name=$(basename "$target")
  seeds=$(find core -type d -path "*/fuzz-seeds/$name" | head -n 1)
  corpus=$(mktemp -d)
  [[ -n "$seeds" ]] && cp -r "$seeds"/. "$corpus"/
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$name-" \
      -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1; then
    tail -n 40 "$corpus.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$corpus.log" | tail -n 2
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
