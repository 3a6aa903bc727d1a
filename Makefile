# The two commands a newcomer needs: `make play` and `make test`.
# Both install missing Debian packages first (tools/deps.sh: only the build's and the game's for
# `make play`, the tests' and tools' too for the rest), then build.

BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080
# Where tools/web-deps.sh keeps the web build's libraries (outside the tree: `make clean` keeps them).
WEB_DEPS   ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/kunai-race/web-deps
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps deps-play deps-web configure build play sandbox test test-sanitize bench fuzz package web web-serve test-web bench-web format format-check clean

all: build

deps:
	@bash tools/deps.sh test

deps-play:
	@bash tools/deps.sh play

deps-web:
	@bash tools/deps.sh web

# A fresh build folder made by `make play` leaves the tests and benchmarks out (their packages may be
# missing); `make build` and `make test` turn them on again.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUNAI_TESTS=ON -DKUNAI_BENCH=ON $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the kit's sandbox and opens its window.
sandbox: deps-play
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKUNAI_TESTS=OFF -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target kit-sandbox
	$(BUILD)/kit-sandbox

# Builds only the game and opens its window; with no display it plays a headless autoplayed race.
play: deps-play
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKUNAI_TESTS=OFF -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target kunai-race
	@bash tools/play.sh $(BUILD)/kunai-race

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUNAI_SANITIZE=ON -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash tools/bench.sh $(BUILD)/bench

# libFuzzer targets over every reader of outside input (tests/fuzz), for FUZZ_SECONDS each;
# FUZZ_WORKERS=N runs N jobs of each side by side.
FUZZ_SECONDS ?= 30
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKUNAI_FUZZ=ON -DKUNAI_TESTS=OFF -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash tools/fuzz.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# The Debian package (build-package/kunai-race_<version>_<arch>.deb): the optimisation the tests run,
# with Debian's hardening flags (dpkg-buildflags), stripped by CPack, laid out as Debian keeps games
# (/usr/games, /usr/share/games/kunai-race), then checked: its fields and contents, lintian, the
# desktop entry and the AppStream metadata.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games -DKUNAI_INSTALL_ASSETSDIR=share/games/kunai-race \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  -DKUNAI_TESTS=OFF -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@bash tools/check_package.sh $(PACKAGE_BUILD)

# The browser build in $(WEB_BUILD)/: index.html, kunai-race.js, .wasm and .data (the packed assets).
# Its libraries are built once from Debian's source packages by tools/web-deps.sh (slow the first
# time, nothing afterwards); CMake's own files go to $(WEB_BUILD)/cmake. Emscripten's tools need
# Debian's node modules, whatever node is on PATH.
export NODE_PATH := /usr/share/nodejs
web: deps-web
	@JOBS=$(JOBS) bash tools/web-deps.sh $(WEB_DEPS)
	emcmake cmake -S . -B $(WEB_BUILD)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKUNAI_WEB_DEPS=$(WEB_DEPS)/prefix -DKUNAI_WEB_PAGE_DIR=$(CURDIR)/$(WEB_BUILD) $(WEB_CMAKE_ARGS)
	cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

# Serves the page on http://localhost:$(WEB_PORT)/ (gzip, as a web server would send it).
web-serve: web
	node tools/web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

# The page in headless Chromium: an autoplayed race, its screenshot checked, its results read from
# the console, the level kept over a reload; prints the download size, first frame and frame rate.
test-web: web
	@bash tools/web/run.sh test $(WEB_BUILD)

# The same page measured five times: download size, time to the first frame, race frame rate.
bench-web: web
	@bash tools/web/run.sh bench $(WEB_BUILD)

# Every C++ source and header of the project, for the formatter.
SOURCES = find engine framework game kit sandbox app tests bench -name '*.h' -o -name '*.cpp'

format:
	$(SOURCES) | xargs clang-format -i

# Fails, naming the lines, when a file is not formatted by .clang-format (CI runs this).
format-check: deps
	$(SOURCES) | xargs clang-format --dry-run --Werror

# clang-tidy with the checks of .clang-tidy over every file the build compiles (a few minutes).
lint: build
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet -extra-arg=-Wno-error \
	  '$(CURDIR)/(engine|framework|kit|game|app|sandbox|bench|tests)/'

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
