# The two commands of a fresh Debian machine:
#   make run   installs what is missing, builds, and runs voxora in a window with the built fonts
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
FUZZ_BUILD ?= $(BUILD)-fuzz-clang
FUZZERS = font_file screen_file script psf_font integer_text
PREFIX ?= /usr/local
WEB_BUILD ?= build-web
WEB_CMAKE_ARGS ?=
PORT ?= 8000

.PHONY: all setup configure build run test check tidy bench bench-smoke fuzz install clean web serve \
  web-test

all: build

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/voxora $(BUILD)/fonts

test: build web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The native build and its tests alone, without the browser edition.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# clang-tidy's checks of .clang-tidy on every native source file of the build; any warning
# fails.
TIDY_FILES = $(CURDIR)/(app|toolkit|kernel|glyphgrab|tilegrab|formats|machine|frontend|tools|tests|bench|fuzz)/
tidy: build
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '$(TIDY_FILES)' >$(BUILD)/tidy.log 2>&1 \
	  || { grep -E 'warning:|error:' -A3 $(BUILD)/tidy.log | head -n 200; echo "tidy: failed"; exit 1; }
	@echo "tidy: no warning"

# The browser edition: the native build makes the fonts and the gallery's pictures, Debian's
# emscripten the rest; build-web/site/ is the whole site, static files only.
web: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target pc_fonts pc_builtin_fonts voxora
	bash web/deps.sh $(WEB_BUILD)/deps
	emcmake cmake -S web -B $(WEB_BUILD)/wasm -G Ninja -DPC_NATIVE_BUILD=$(abspath $(BUILD)) \
	  -DPC_WEB_DEPS=$(abspath $(WEB_BUILD))/deps -DPC_SITE=$(abspath $(WEB_BUILD))/site \
	  -DPC_WERROR=$(if $(findstring PC_WERROR=ON,$(CMAKE_ARGS)),ON,OFF) $(WEB_CMAKE_ARGS) >/dev/null
	cmake --build $(WEB_BUILD)/wasm -j $(JOBS)

# Each file with its type, gzip'd where the build made a gzip'd copy.
serve: web
	python3 web/serve.py $(WEB_BUILD)/site $(PORT)

# The web edition's tests: the native end-to-end tests on the node builds, then the page in
# headless Chromium. Both need the native build (make test builds it first).
web-test:
	bash web/tests/run.sh $(abspath $(BUILD)) $(abspath $(WEB_BUILD))

bench: setup
	cmake -S . -B $(BUILD)-release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-release -j $(JOBS) --target pc_bench
	$(BUILD)-release/bin/pc_bench

# Every benchmark once, briefly, to show that it still runs (no timing checked); the browser
# edition's figures too once make test (or make web-test) has run.
bench-smoke: build
	bash bench/smoke.sh $(BUILD) $(if $(wildcard $(WEB_BUILD)/npm/node_modules),$(WEB_BUILD))

# Each fuzz target runs FUZZ_SECONDS on its seeds (fuzz/corpus/NAME, read only) and what it
# found before (FUZZ_BUILD/fuzz/corpus/NAME); a crash, leak, sanitizer report or hang stops it
# with the input in FUZZ_BUILD/fuzz/artifacts/. fuzz/NAME.dict, where there is one, lists tokens
# of the input format for the mutations.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DPC_FUZZ=ON -DPC_SANITIZE=ON -DPC_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target pc_fuzzers
	@set -e; for t in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/fuzz/corpus/$$t $(FUZZ_BUILD)/fuzz/artifacts; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/fuzz/artifacts/$$t- \
	    $$(test -f fuzz/$$t.dict && echo -dict=fuzz/$$t.dict) \
	    $(FUZZ_BUILD)/fuzz/corpus/$$t fuzz/corpus/$$t 2>$(FUZZ_BUILD)/fuzz/$$t.log \
	    || { tail -n 60 $(FUZZ_BUILD)/fuzz/$$t.log; echo "fuzz: $$t failed"; exit 1; }; \
	  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' $(FUZZ_BUILD)/fuzz/$$t.log || true; \
	done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-release $(BUILD)-sanitize $(FUZZ_BUILD) $(WEB_BUILD)
