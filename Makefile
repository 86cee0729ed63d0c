# The two set-up commands: `make run` builds and starts the program, `make test` builds
# and runs the tests (once normally, once under AddressSanitizer and UBSan).
# `make package` builds the Debian package into $(PACKAGE_BUILD) (a release build without
# tests, examples or benchmarks, with the distribution's hardening flags).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PACKAGE_BUILD ?= build-package
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build run test test-normal test-asan bench package clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DSETTINGS_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./scripts/run-settings.sh $(BUILD)

test: test-normal test-asan

test-normal: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DSETTINGS_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSETTINGS_WERROR=ON -DSETTINGS_SANITIZE=ON -DSETTINGS_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j$(JOBS)

bench: build
	./$(BUILD)/bench/settings_bench

# The package is built with the distribution's hardening flags: fortified functions, the
# stack protector, read-only relocations and immediate binding (PIE is the compiler's own
# default), as dpkg-buildflags gives them with every hardening feature on.
DPKG_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package: deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DBUILD_TESTING=OFF -DSETTINGS_EXAMPLES=OFF -DSETTINGS_BENCH=OFF \
	  "-DCMAKE_C_FLAGS=$$($(DPKG_FLAGS) CPPFLAGS) $$($(DPKG_FLAGS) CFLAGS)" \
	  "-DCMAKE_CXX_FLAGS=$$($(DPKG_FLAGS) CPPFLAGS) $$($(DPKG_FLAGS) CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$($(DPKG_FLAGS) LDFLAGS)" \
	  "-DCMAKE_SHARED_LINKER_FLAGS=$$($(DPKG_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD)
