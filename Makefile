# One entry point for building, testing and running VX9 Dico.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
# Rebuilds of the same sources (other checkouts, the sanitizer build) come
# from the compiler cache when one is installed.
CCACHE     := $(shell command -v ccache 2>/dev/null)
LAUNCHER   := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))
CMAKE_GEN  := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER)

.PHONY: deps configure build test test-sanitize run bench fuzz format format-check clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own; optimised a little and
# with line tables only, so that it builds and runs in reasonable time.
# Freed memory is filled with garbage, so that Qt's own code, which is not
# instrumented, crashes when it reads an object we deleted under it.
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:max_free_fill_size=65536:free_fill_byte=190 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVX9_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

run: build
	@scripts/run $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVX9_BUILD_BENCH=ON -DVX9_BUILD_TESTS=OFF -DVX9_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/run-bench $(BUILD)-bench

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz $(CMAKE_GEN) -DVX9_FUZZ=ON -DVX9_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	@echo "fuzzers in $(BUILD)-fuzz/fuzz; run one with its corpus, e.g. LSAN_OPTIONS=suppressions=fuzz/lsan.supp $(BUILD)-fuzz/fuzz/fuzz_dcx fuzz/corpus/fuzz_dcx"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every C++ file as clang-format writes it (CI checks this).
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-sanitize
