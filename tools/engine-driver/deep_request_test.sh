#!/usr/bin/env bash
# The driver answers a request nested 100.000 levels deep with a refusal and
# goes on answering the next line, instead of overflowing its stack.
set -euo pipefail
driver=$1
deep=$(printf '%*s' 100000 '' | tr ' ' '[')$(printf '%*s' 100000 '' | tr ' ' ']')
output=$({
  printf '{"id":%s,"method":"engine.version"}\n' "$deep"
  printf '{"id":1,"method":"engine.version","params":{"a":%s}}\n' "$deep"
  printf '{"id":2,"method":"engine.version"}\n'
} | "$driver")
expected='{"id":null,"error":{"code":"invalid","message":"Request nests deeper than 256 levels"}}
{"id":null,"error":{"code":"invalid","message":"Request nests deeper than 256 levels"}}
{"id":2,"result":{"name":"Yoxa Todo","version":"0.2.0"}}'
if [[ "$output" != "$expected" ]]; then
  printf 'unexpected driver output:\n%s\n' "${output:0:2000}" >&2
  exit 1
fi
