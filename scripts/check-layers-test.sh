#!/usr/bin/env bash
# check-layers.sh on small trees: it passes includes that point down and
# refuses one that points up, one beside, and a folder without a place.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
write() {
  mkdir -p "$tree/$(dirname "$1")"
  printf '#include "%s"\n' "$2" >"$tree/$1"
}
expect() {
  local want=$1
  shift
  if "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [[ "$got" != "$want" ]]; then
    echo "expected $want for: $*" >&2
    exit 1
  fi
}
write engine/a.cpp core/kernel/json.h
write ops/b.h core/dates/calendar.h
write todos/c_test.cpp core/engine/engine.h
write kernel/text/d.cpp core/kernel/json.h
expect pass "includes that point down, a test that points up"
write kernel/e.cpp core/ops/op_args.h
expect fail "kernel including ops"
rm "$tree/kernel/e.cpp"
write vault/f.cpp core/reminders/reminder_model.h
expect fail "vault including reminders"
rm "$tree/vault/f.cpp"
write extra/g.cpp core/kernel/json.h
expect fail "a folder without a place"
rm -r "$tree/extra"
expect pass "the tree again"
