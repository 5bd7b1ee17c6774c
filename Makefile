# One entry point for building, running and testing Yoxa Todo.
#   make run    install what is missing, build everything, start the app
#   make test   the same set-up and build, then every test
#   make bench  benchmarks of the core and of the page's save path

SHELL := /bin/bash
export NODE_PATH ?= /usr/share/nodejs
JOBS ?= $(shell nproc)
GENERATED := web/src/core/generated

.PHONY: all deps wasm web native build run test test-core test-web test-e2e test-host test-fuzz bench fuzz clean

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

test-host:
	ctest --preset native -L host-window --output-on-failure

bench: build
	build/native/core/core_bench
	cd web && npx vite build --config vite.lab.config.ts
	cd web && npx vitest run --config vitest.bench.config.ts

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

test-fuzz: fuzz
	scripts/run-fuzzers.sh

clean:
	rm -rf build web/dist web/dist-lab $(GENERATED)
