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

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPINEHUNT_SANITIZE=ON -DPINEHUNT_BENCH=OFF -DPINEHUNT_WERROR=ON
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
