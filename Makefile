# The two commands a newcomer needs: `make play` and `make test`.
# Both install missing Debian packages first (tools/deps.sh), then build.

BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build play test test-sanitize bench fuzz format format-check clean

all: build

deps:
	@bash tools/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Opens the game window; with no display it plays headless autoplayed races instead.
play: build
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

# libFuzzer targets over the saved-text readers, for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 30
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKUNAI_FUZZ=ON -DKUNAI_TESTS=OFF -DKUNAI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash tools/fuzz.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# Every C++ source and header of the project, for the formatter.
SOURCES = find engine framework game kit app tests bench -name '*.h' -o -name '*.cpp'

format:
	$(SOURCES) | xargs clang-format -i

# Fails, naming the lines, when a file is not formatted by .clang-format (CI runs this).
format-check: deps
	$(SOURCES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
