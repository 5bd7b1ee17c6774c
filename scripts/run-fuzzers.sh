#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a bounded time each (default
# 20 seconds; FUZZ_SECONDS=600 for a longer run, as `make fuzz-long` does),
# starting from the seeds kept beside the target's source. FUZZ_JOBS targets
# run at the same time (default 1). Any crash, leak or hang fails; each
# target's executions are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-1}
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fuzz() {
  local target=$1 name seeds corpus
  name=$(basename "$target")
  seeds=$(find core -type d -path "*/fuzz-seeds/$name" | head -n 1)
  corpus="$work/$name"
  mkdir -p "$corpus"
  [[ -n "$seeds" ]] && cp -r "$seeds"/. "$corpus"/
  if "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$name-" \
      -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1; then
    echo "$name: $(grep -E 'stat::number_of_executed_units' "$corpus.log" | tail -n 1) in ${seconds}s"
  else
    echo "$name: FAILED"
    tail -n 40 "$corpus.log"
    return 1
  fi
}

status=0
running=0
for target in build/fuzz/core/*_fuzz; do
  echo "fuzzing $(basename "$target") for ${seconds}s"
  fuzz "$target" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
