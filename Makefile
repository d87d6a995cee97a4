# The two commands of a fresh Debian machine:
#   make run   installs what is missing, builds, and runs voxora in a window with the built fonts
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench clean

all: build

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/voxora $(BUILD)/fonts

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-release -j $(JOBS) --target pc_bench
	$(BUILD)-release/bin/pc_bench

clean:
	rm -rf $(BUILD) $(BUILD)-release
