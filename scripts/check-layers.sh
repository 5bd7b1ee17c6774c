#!/usr/bin/env bash
# The core's folders are layers that point one way:
#   kernel -> dates -> ops -> todos -> vault, reminders -> engine -> wasm
# A library source may include its own folder and the folders below it, never
# one above it or beside it. Tests, benchmarks and fuzz targets are not part
# of the library and may drive a layer through a higher one. A new top folder
# must be given its place here. Usage: check-layers.sh [core folder]
set -euo pipefail
root=${1:-"$(dirname "$0")/../core"}

rank() {
  case $1 in
    kernel) echo 0 ;;
    dates) echo 1 ;;
    ops) echo 2 ;;
    todos) echo 3 ;;
    vault | reminders) echo 4 ;;
    engine) echo 5 ;;
    wasm) echo 6 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  relative=${file#"$root"/}
  from=${relative%%/*}
  from_rank=$(rank "$from")
  if ((from_rank < 0)); then
    echo "$relative: core/$from has no place among the layers" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    to=${line#*\"core/}
    to=${to%%/*}
    to_rank=$(rank "$to")
    if [[ "$to" != "$from" ]] && ((to_rank < 0 || to_rank >= from_rank)); then
      echo "$relative: core/$from must not include core/$to: ${line#*#include }" >&2
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"core/' "$file" || true)
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) \
  ! -name '*_test.cpp' ! -name '*_bench.cpp' ! -name '*_fuzz.cpp' -print0)
exit $status
