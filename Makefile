# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README: `make run` and `make test`. Each installs
# missing Debian packages, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTG_WERROR=ON
endif

.PHONY: all deps configure build test run bench compare-peers install asan test-asan fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(CI),true)
	@$(MAKE) --no-print-directory test-asan
endif

run: build
	@scripts/run-main $(BUILD)

bench: build
	@$(BUILD)/bin/tg_bench --benchmark_min_time=0.2

compare-peers: build
	@bench/compare-peers $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, at
# -O1: the usual level for sanitizers, much faster than -O0 on the image
# tests. CI runs it after `make test`, without the desktop application (its
# code is plain Qt, already run by `make test`), to stay within minutes.
ASAN_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	-DTG_SANITIZE=ON -DTG_BUILD_BENCH=OFF
ifeq ($(CI),true)
ASAN_FLAGS += -DTG_BUILD_GUI=OFF
else
ASAN_FLAGS += -DTG_BUILD_GUI=ON
endif
test-asan: deps
	@cmake -S . -B build-asan $(ASAN_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Every fuzzer for FUZZ_TIME seconds (FUZZ=decode_png,exif picks some).
# clang builds the fuzzers in their own folder; seeds in tests/fuzz/corpus.
FUZZ_TIME ?= 60
FUZZ ?=
comma := ,
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_FUZZ=ON \
		-DTG_BUILD_GUI=OFF -DTG_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers build-fuzz $(FUZZ_TIME) $(subst $(comma), ,$(FUZZ))

clean:
	@rm -rf $(BUILD) build-asan build-fuzz
