# The two entry points for a fresh machine: `make run` and `make test`.
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: setup build run test asan bench clean

setup:
	@bash scripts/setup

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@bash scripts/demo build/$(PRESET)

test: build
	@ctest --preset $(PRESET)

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

clean:
	rm -rf build
