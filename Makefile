# Developer commands. Every target installs what is missing first.
JOBS ?= $(shell nproc)
# Lets worktrees of this repository share compiled objects.
export CCACHE_BASEDIR := $(CURDIR)
CMAKE_GEN = -G Ninja

.PHONY: deps build run test bench fuzz clean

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

fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_gedcom
	mkdir -p build-fuzz/corpus-gedcom && cp -n fuzz/seeds/* build-fuzz/corpus-gedcom/ || true
	./build-fuzz/bin/fuzz_gedcom -max_total_time=60 -rss_limit_mb=2048 -timeout=10 build-fuzz/corpus-gedcom

clean:
	rm -rf build build-test build-bench build-fuzz
