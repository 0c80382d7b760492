# make run: build and start the editor; make test: build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_WERROR=ON

.PHONY: run test build bench deps configure asan fuzz package clean format format-check

deps:
	@bash scripts/bootstrap.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2; exit 1; fi
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) -j $(JOBS) --target tessary32 quorlin32
	@$(BUILD)/bin/tessary32

# Every test: the normal build, then the same tests under address and undefined-behaviour sanitizers.
test: format-check build
	@bash scripts/run_tests.sh $(BUILD)
	@$(MAKE) --no-print-directory asan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

asan: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON -DTESSARY_WERROR=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@bash scripts/run_tests.sh $(BUILD)-asan

# Every fuzz target for FUZZ_SECONDS (60 by default) with its seed corpus; fails on any finding and
# keeps the input that failed in $(BUILD)-fuzz/findings/.
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_FUZZ=ON -DTESSARY_WERROR=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@bash scripts/run_fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: configure
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DTESSARY_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bash scripts/run_bench.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The committed .clang-format holds: any difference fails, naming the file and line.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# A Debian package of an installation under /usr, built without the tests.
package: deps
	@cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-package -j $(JOBS)
	@cd $(BUILD)-package && cpack -G DEB
	@ls $(BUILD)-package/*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-package
