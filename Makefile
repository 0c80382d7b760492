# make run: build and start the editor; make test: build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_WERROR=ON

.PHONY: run test build bench deps configure asan fuzz package package-check clean format format-check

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

# Every test: the normal build, then the same tests under address and undefined-behaviour
# sanitizers, the fuzz targets, and the Debian package.
test: format-check build
	@bash scripts/run_tests.sh $(BUILD)
	@$(MAKE) --no-print-directory asan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10
	@$(MAKE) --no-print-directory package-check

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

# A Debian package of an installation under /usr, built without the tests and with the flags
# Debian builds its own packages with (fortify, stack protector, relro; bind-now from +all).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	@cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build $(BUILD)-package -j $(JOBS)
	@rm -f $(BUILD)-package/*.deb
	@cd $(BUILD)-package && cpack -G DEB >/dev/null
	@ls $(BUILD)-package/*.deb

# The package as lintian and a packager see it: make test runs this last.
package-check: package
	@bash tests/install/package_test.sh $(BUILD)-package/tessary_*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-package
