# Developer commands. Every target installs what is missing first.
JOBS ?= $(shell nproc)
# Lets worktrees of this repository share compiled objects.
export CCACHE_BASEDIR := $(CURDIR)
CMAKE_GEN = -G Ninja

.PHONY: deps build run test bench fuzz fuzz-build clean

deps:
	@bash scripts/install-deps.sh

# Programs and tools in build/bin.
build: deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/bin/veltrana

# Tests are built with AddressSanitizer and UndefinedBehaviorSanitizer in their own tree.
test: deps
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELTRANA_SANITIZE=ON -DVELTRANA_BENCH=OFF
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@set -e; for b in build-bench/bin/bench_*; do echo "== $$b"; "$$b"; done

# Every libFuzzer target for FUZZ_SECONDS, seeded from the small fixtures; findings go to build-fuzz/artifacts-*.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = gedcom gedcom_import project yakronik

# The libFuzzer targets built, not run (CI builds them, so that one that no longer links fails).
fuzz-build: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	mkdir -p $(addprefix build-fuzz/corpus-,$(FUZZ_TARGETS)) $(addprefix build-fuzz/artifacts-,$(FUZZ_TARGETS))
	cp -n fuzz/seeds/* build-fuzz/corpus-gedcom/ || true
	cp -n fuzz/seeds/* fuzz/seeds-import/* build-fuzz/corpus-gedcom_import/ || true
	cp -n fuzz/seeds-project/* tests/data/project/*.tqp build-fuzz/corpus-project/ || true
	cp -n tests/data/*.yk tests/data/*.yk8 build-fuzz/corpus-yakronik/ || true
	@set -e; for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t, $(FUZZ_SECONDS) s"; \
	  ./build-fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    -artifact_prefix=build-fuzz/artifacts-$$t/ build-fuzz/corpus-$$t; \
	done

clean:
	rm -rf build build-test build-bench build-fuzz
