# Thin wrapper around CMake. Every target first installs what is missing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
ASAN := build/asan
BENCHDIR := build/bench
DEMO := build/demo-work

.PHONY: all setup build build-asan run demo test bench clean

all: build

setup:
	@scripts/setup

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DTOVRK_WERROR=ON >/dev/null

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRK_WERROR=ON -DTOVRK_SANITIZE=ON >/dev/null

$(BENCHDIR)/CMakeCache.txt:
	cmake -S . -B $(BENCHDIR) -DCMAKE_BUILD_TYPE=Release -DTOVRK_BENCH=ON >/dev/null

build: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

build-asan: setup $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)

# Opens the program on the demo enterprise; builds the demo work directory only when it is missing.
run: build
	@scripts/run-demo $(RELEASE) $(DEMO)

# Rebuilds the demo work directory on purpose, discarding changes made in it.
demo: build
	@scripts/run-demo --rebuild-only $(RELEASE) $(DEMO)

test: build build-asan
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: setup $(BENCHDIR)/CMakeCache.txt
	cmake --build $(BENCHDIR) -j $(JOBS)
	@scripts/run-bench $(BENCHDIR)

clean:
	rm -rf build
