# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
RUN_ARGS ?= simulate

.PHONY: run test tsan build release bench format clean deps

# The programs whose tests cross threads (the ad service reports on its own thread).
TSAN_TESTS = ads_tests services_threads_tests

deps:
	./scripts/install-deps.sh

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINEHUNT_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: release
	./build/release/apps/pinehunt/pinehunt $(RUN_ARGS)

# The long seeded matches run from a Release build of their programs (build/test-release),
# every other test under the sanitizers (build/test); one ctest run holds both
# (docs/ARCHITECTURE.md, "Build and test time").
RELEASE_TESTS = long_tests_ctest campaign_tests_ctest

test: deps
	cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DPINEHUNT_LONG_TESTS_ONLY=ON -DPINEHUNT_BENCH=OFF
	cmake --build build/test-release -j $(JOBS) --target $(RELEASE_TESTS)
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPINEHUNT_SANITIZE=ON -DPINEHUNT_BENCH=OFF -DPINEHUNT_WERROR=ON -DPINEHUNT_RELEASE_BUILD=$(CURDIR)/build/test-release
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

tsan: deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPINEHUNT_TSAN=ON -DPINEHUNT_BENCH=OFF
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	for t in $(TSAN_TESTS); do TSAN_OPTIONS=halt_on_error=1 ./build/tsan/tests/$$t || exit 1; done

bench: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINEHUNT_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	for b in build/release/bench/*_bench; do $$b; done

format:
	find apps src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
