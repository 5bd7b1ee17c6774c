# One entry point for building, running and testing Yoxa Todo.
#   make run    install what is missing, build everything, start the app
#   make test   the same set-up and build, then every test
#   make bench  benchmarks of the core (native and wasm) and of the page, as one
#               table (BENCH_WRITE=1 also writes bench/results.md)

SHELL := /bin/bash
export NODE_PATH ?= /usr/share/nodejs
JOBS ?= $(shell nproc)
GENERATED := web/src/core/generated

.PHONY: install uninstall package all deps wasm web native build run test test-core test-web test-e2e test-host test-fuzz trial-kill trial-windows bench fuzz fuzz-long clean

all: build

deps:
	@scripts/install-deps.sh

# The WebAssembly core, copied to where the page imports it.
wasm: deps
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm -j $(JOBS)
	mkdir -p $(GENERATED)
	cp -u build/wasm/core/yoxa-core.mjs build/wasm/core/yoxa-core.wasm $(GENERATED)/

web: wasm
	cd web && npx vite build --logLevel warn

# Core library, tests, benchmarks, the engine driver and the host (which embeds web/dist).
native: web
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS)

build: native

run: build
	build/native/host/yoxa-todo

test: build
	$(MAKE) --no-print-directory test-core test-web test-e2e test-host test-fuzz

test-core:
	ctest --preset native -LE host-window -j $(JOBS)

test-web:
	cd web && npx svelte-check --tsconfig ./tsconfig.json --fail-on-warnings --output human
	cd web && npx vitest run

test-e2e:
	cd web && npx vite build --config vite.lab.config.ts
	cd web && npx vitest run --config vitest.e2e.config.ts

# The long fault trials; test-e2e runs short versions of both.
#   trial-kill     Chromium killed with SIGKILL while saving, 200 times, then reopened
#   trial-windows  two windows of one profile making 500 interleaved changes each
TRIAL_KILLS ?= 200
TRIAL_CHANGES ?= 500

trial-kill: build
	cd web && npx vite build --config vite.lab.config.ts
	cd web && TRIAL_KILLS=$(TRIAL_KILLS) npx vitest run --config vitest.e2e.config.ts e2e/kill-during-save.e2e.ts

trial-windows: build
	cd web && npx vite build --config vite.lab.config.ts
	cd web && TRIAL_CHANGES=$(TRIAL_CHANGES) npx vitest run --config vitest.e2e.config.ts e2e/two-windows.e2e.ts

test-host:
	ctest --preset native -L host-window --output-on-failure

# Generated vaults: 1.000 and 5.000 todos, and the largest that fits the
# document limit (records and bytes) with its newest activity lines.
BENCH_DIR := build/bench
BENCH_SIZES := 1000 5000 9000
BENCH_ACTIVITY_9000 := 1500
BENCH_VAULTS := $(foreach size,$(BENCH_SIZES),$(BENCH_DIR)/vault-$(size).json)

$(BENCH_DIR)/vault-%.json: build/native/tools/vault_gen
	@mkdir -p $(BENCH_DIR)
	build/native/tools/vault_gen --todos $* --seed 1 $(if $(BENCH_ACTIVITY_$*),--activity $(BENCH_ACTIVITY_$*)) --out $@

bench: build
	$(MAKE) --no-print-directory $(BENCH_VAULTS)
	rm -f $(BENCH_DIR)/native-*.json $(BENCH_DIR)/wasm.json $(BENCH_DIR)/page-*.json
	for size in $(BENCH_SIZES); do \
	  YOXA_BENCH_VAULTS=$(BENCH_DIR) YOXA_BENCH_SIZES=$$size build/native/core/core_bench \
	    --benchmark_filter='^vault/' --benchmark_out=$(BENCH_DIR)/native-$$size.json --benchmark_out_format=json || exit 1; \
	done
	YOXA_BENCH_SIZES=1000 build/native/core/core_bench --benchmark_filter='-^vault/' --benchmark_repetitions=3 \
	  --benchmark_out=$(BENCH_DIR)/native-micro.json --benchmark_out_format=json
	node tools/bench-wasm/wasm_bench.mjs --vaults $(BENCH_DIR) --out $(BENCH_DIR)/wasm.json $(BENCH_SIZES)
	cd web && npx vite build --config vite.lab.config.ts
	cd web && BENCH_DIR=$(CURDIR)/$(BENCH_DIR) xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- \
	  npx vitest run --config vitest.bench.config.ts
	python3 tools/bench-table/bench_table.py --native $(BENCH_DIR)/native-*.json --wasm $(BENCH_DIR)/wasm.json \
	  --page $(BENCH_DIR)/page-*.json $(if $(BENCH_WRITE),--write bench/results.md)

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

test-fuzz: fuzz
	scripts/run-fuzzers.sh

# Every fuzz target for ten minutes, JOBS of them at a time.
fuzz-long: fuzz
	FUZZ_SECONDS=600 FUZZ_JOBS=$(JOBS) scripts/run-fuzzers.sh

# Installs the built program (make build first) under PREFIX, staged below
# DESTDIR when given: the binary, desktop entry, AppStream metainfo and icons.
PREFIX ?= /usr/local
ICON_SIZES := 16 24 32 48 64 128 256 512
INSTALLED := bin/yoxa-todo share/applications/app.yoxa.todo.desktop \
  share/metainfo/app.yoxa.todo.metainfo.xml share/doc/yoxa-todo/copyright share/doc/yoxa-todo/changelog.gz \
  share/man/man1/yoxa-todo.1.gz \
  share/icons/hicolor/scalable/apps/app.yoxa.todo.svg \
  $(foreach size,$(ICON_SIZES),share/icons/hicolor/$(size)x$(size)/apps/app.yoxa.todo.png)

install:
	@test -x build/native/host/yoxa-todo || { echo "Nothing built yet: run make build first." >&2; exit 1; }
	DESTDIR="$(DESTDIR)" cmake --install build/native --prefix "$(PREFIX)"

uninstall:
	rm -f $(foreach file,$(INSTALLED),"$(DESTDIR)$(PREFIX)/$(file)")
	-rmdir "$(DESTDIR)$(PREFIX)/share/doc/yoxa-todo" 2>/dev/null

# A Debian package of the built program, in build/native (make build first).
package:
	@test -x build/native/host/yoxa-todo || { echo "Nothing built yet: run make build first." >&2; exit 1; }
	cd build/native && cpack -G DEB

clean:
	rm -rf build web/dist web/dist-lab $(GENERATED)
