# The two entry points for a fresh machine: `make run` and `make test`.
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: all setup build run test asan clang fuzz tsan bench clean

# Plain `make` builds.
all: build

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

# The same tree built and tested with clang, which keeps the code portable between compilers.
clang: setup
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)
	@ctest --preset clang

# The fuzz targets, each run for a bounded time on its seeds (scripts/fuzz).
fuzz: setup
	@bash scripts/fuzz

# The thread sanitizer over every test (the scenarios and the kill test included).
tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

clean:
	rm -rf build
