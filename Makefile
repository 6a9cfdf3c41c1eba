# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
RUN_ARGS ?= simulate

.PHONY: run test build release bench format clean deps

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

bench: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINEHUNT_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	for b in build/release/bench/*_bench; do $$b; done

format:
	find apps src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
