# The README's commands. Each step is incremental: a second run rebuilds only what changed.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
TSAN_DIR := build/tsan
JUCE8_DIR := build/juce8
DEB_DIR := build/deb
WINDOWS_DIR := build/windows
WINDOWS_TEST_DIR := build/windows-test
# libpng and libjpeg built for Windows, kept between builds.
WINDOWS_LIBS := build/windows-libs
# Debian's JUCE package, whose folder a cross build does not search by itself.
DEBIAN_JUCE := $(firstword $(wildcard /usr/lib/*/cmake/JUCE-*))
WINDOWS_CONFIGURE := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DJUCE_DIR="$(DEBIAN_JUCE)" \
	-DVIGILA_WINDOWS_LIBS="$(abspath $(WINDOWS_LIBS))"
# JUCE 8, unchanged, beside the project (as CI has it); any other JUCE 8 checkout will do.
JUCE8_SOURCE ?= ../shared/juce8
# Medians of repeated runs: this kind of machine is shared and noisy.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_warmup_time=0.3
ARTEFACTS := $(RELEASE_DIR)/Vigila_artefacts/Release
# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_SEED ?=

VST3_DIR := $(HOME)/.vst3
LV2_DIR := $(HOME)/.lv2
BIN_DIR := $(HOME)/.local/bin

# Without a display, the tests meet a real X server all the same. It must not start afresh
# whenever its last client leaves: with tests running side by side, one that connects during
# such a reset would find neither the server nor the atoms made for it.
ifeq ($(strip $(DISPLAY)),)
    UNDER_X := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
endif

.PHONY: all deps release release-build install test test-build test-juce8 test-tsan bench picture fuzz \
	deb test-deb windows windows-deps test-windows run clean

all: release

deps:
	@./scripts/deps.sh

release: deps
	@$(MAKE) --no-print-directory release-build

# The Release build alone; the Debian package builds through it, so both get the same flags.
release-build:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) --parallel $(JOBS) --target Vigila_VST3 Vigila_LV2 Vigila_Standalone

install: release
	mkdir -p $(VST3_DIR) $(LV2_DIR) $(BIN_DIR)
	rm -rf $(VST3_DIR)/VIGILA.vst3 $(LV2_DIR)/VIGILA.lv2
	cp -R $(ARTEFACTS)/VST3/VIGILA.vst3 $(VST3_DIR)/
	cp -R $(ARTEFACTS)/LV2/VIGILA.lv2 $(LV2_DIR)/
	install -m 755 $(ARTEFACTS)/Standalone/VIGILA $(BIN_DIR)/vigila
	@echo
	@echo "VIGILA is installed:"
	@echo "    VST3        $(VST3_DIR)/VIGILA.vst3"
	@echo "    LV2         $(LV2_DIR)/VIGILA.lv2"
	@echo "    Standalone  $(BIN_DIR)/vigila"

test: test-build
	cd $(TEST_DIR) && $(UNDER_X) ctest --output-on-failure --parallel $(JOBS)

test-build: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DVIGILA_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) --parallel $(JOBS)

# The same build and suite on JUCE 8, which Windows and macOS builds use.
test-juce8: deps
	@if [ ! -f "$(JUCE8_SOURCE)/CMakeLists.txt" ]; then \
		echo "JUCE 8 is not at $(JUCE8_SOURCE): give its folder as JUCE8_SOURCE=/path/to/JUCE" >&2; \
		exit 1; \
	fi
	cmake -S . -B $(JUCE8_DIR) -DCMAKE_BUILD_TYPE=Debug -DVIGILA_BUILD_TESTS=ON \
		-DVIGILA_JUCE_DIR="$(abspath $(JUCE8_SOURCE))"
	cmake --build $(JUCE8_DIR) --parallel $(JOBS)
	cd $(JUCE8_DIR) && $(UNDER_X) ctest --output-on-failure --parallel $(JOBS)

# The hand-over of curves between the editor's thread and the audio thread, and REAPER's view
# called from a thread that is not JUCE's message thread, built with ThreadSanitizer (JUCE
# included): any data race fails the run.
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIGILA_BUILD_TESTS=ON -DVIGILA_SANITIZER=thread
	cmake --build $(TSAN_DIR) --parallel $(JOBS) --target vigila_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(UNDER_X) $(TSAN_DIR)/tests/vigila_tests \
		--gtest_filter='CorrectionHandOver.*:CorrectionInProcessor.*:ProcessBlock.*:ReaperViewThreads.*'

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DVIGILA_BUILD_BENCHMARKS=ON
	cmake --build $(BENCH_DIR) --parallel $(JOBS) --target vigila_bench
	$(UNDER_X) $(BENCH_DIR)/bench/vigila_bench $(BENCH_ARGS)

# The window as the README shows it, rendered by the tests from the real editor.
picture: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DVIGILA_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) --parallel $(JOBS) --target vigila_tests
	$(UNDER_X) $(TEST_DIR)/tests/vigila_tests --gtest_filter='EditorPictures.*'
	mkdir -p docs
	cp $(TEST_DIR)/tests/pictures/window-en-alert-100.png docs/vigila.png

# Builds the fuzz targets with clang and its sanitizers, then runs each for FUZZ_SECONDS, or
# for exactly FUZZ_RUNS inputs drawn from FUZZ_SEED when both are given.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DVIGILA_BUILD_FUZZERS=ON
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target fuzz_curve_text fuzz_state fuzz_theme_file fuzz_window
	$(UNDER_X) ./fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) "$(FUZZ_RUNS)" "$(FUZZ_SEED)"

# The Debian package, built from a copy of the source in $(DEB_DIR)/source, ends in $(DEB_DIR).
deb: deps
	./scripts/build-deb.sh $(DEB_DIR) $(JOBS)

# Checks the package without installing it; the host tests load its unpacked plug-ins and program.
test-deb: deb test-build
	$(UNDER_X) ./scripts/test-deb.sh $(DEB_DIR) $(TEST_DIR)

# The Windows VST3, cross-built with Debian's mingw-w64, in $(WINDOWS_DIR).
windows: windows-deps
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=Release $(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS) --target Vigila_VST3

# The test suite cross-built the same way and run under wine, on the X display the Linux tests
# use. Wine's server is started first and kept for the run: otherwise the first test's wine
# helpers hold CTest's output open and the tests run one after another.
# No build type: JUCE's debug checks are on (nothing defines NDEBUG), without debug information.
# The tests run one at a time: Windows has one window in front for the whole session, and a test
# program's menus and tips stay only while its window is that one.
test-windows: windows-deps
	cmake -S . -B $(WINDOWS_TEST_DIR) -DCMAKE_BUILD_TYPE= -DVIGILA_BUILD_TESTS=ON $(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_TEST_DIR) --parallel $(JOBS) --target vigila_tests
	cd $(WINDOWS_TEST_DIR) && $(UNDER_X) ../../tests/windows/run-tests.sh --output-on-failure

windows-deps:
	@./scripts/windows-deps.sh $(WINDOWS_LIBS)

run: release
	$(ARTEFACTS)/Standalone/VIGILA

clean:
	rm -rf build
