# The two commands of the README: `make demo` and `make test`. Both install what is missing first. `make fuzz`
# runs the fuzz targets for a bounded time.
PRESET ?= default
BUILD_DIR := $(if $(filter debug,$(PRESET)),build-debug,build)
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test demo bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The plug-in checks for updates as it loads; the demo keeps that check off the network.
demo: build
	@LOOM_INTERNET=$${LOOM_INTERNET:-offline} examples/run-demo $(BUILD_DIR)

# The benchmark-only packages first, so that the configure step of the build finds them.
bench:
	@scripts/install-deps --bench
	@$(MAKE) --no-print-directory build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && echo "== $$b" && "$$b" --benchmark_counters_tabular=true; done; true

# The fuzz targets (clang, libFuzzer, sanitizers) in build-fuzz/, each run for FUZZ_SECONDS on its corpus,
# seeded from the tests; findings go to build-fuzz/findings/. Not part of `make test`.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

clean:
	@rm -rf build build-debug build-fuzz
