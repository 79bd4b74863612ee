# The two commands a person needs: `make demo` and `make test`.
# Every Debian package comes from packages.txt.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test test-asan demo bench format format-check clean

deps:
	@missing=$$(for p in $$(grep -v '^\s*\(#\|$$\)' packages.txt); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORANT_SANITIZE=ON $(CMAKE_ARGS)

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1200

# The store's kill-during-save test with 1,000 kills instead of the 25 of
# `make test` (about two minutes).
SOAK_KILLS ?= 1000
.PHONY: soak
soak: build
	VELMORANT_SOAK_KILLS=$(SOAK_KILLS) VELMORANT_RESOURCES=$(CURDIR)/resources \
	  $(BUILD)/tests/test_core --gtest_filter='VEDataMgrTest.KilledSaveLeavesOneWholeVersion'

# The demo starts from a first launch each time, in its own app home, so
# that every run shows the same; in airplane mode, as it needs no network.
demo: build
	@rm -rf $(BUILD)/demo-home
	$(BUILD)/app/velmorant --airplane --home $(BUILD)/demo-home --session resources/sessions/demo.txt

# The same session in a window on the desktop, played in real time; the
# window stays open at the end until it is closed.
.PHONY: demo-window
demo-window: build
	@rm -rf $(BUILD)/demo-home
	$(BUILD)/app/velmorant --window --airplane --home $(BUILD)/demo-home --session resources/sessions/demo.txt

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

# Fails, naming each file and line, when a tracked source is not as `make format` leaves it.
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
