# Thin wrapper around CMake: `make demo` and `make test` are the two commands of the README.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
LORVEX := $(BUILD_DIR)/bin/lorvex

WINDOWS_BUILD_DIR ?= build-windows
WINDOWS32_BUILD_DIR ?= build-windows32

.PHONY: all configure build test test-tsan demo install bench windows windows32 test-windows format format-check clean wasm test-web bench-web \
  test-sanitize fuzz-smoke test-scale

all: build

configure:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE scale

# The long fault tests: every prefix of every corpus document through every export, SIGKILL
# during in-place conversion, documents built to be slow.
test-scale: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L scale

# The whole suite built with ThreadSanitizer: concurrent conversions must share no mutable state.
TSAN_BUILD_DIR ?= $(BUILD_DIR)-tsan
# The install and Python tests load the library into hosts built without a sanitizer's runtime;
# the scale tests, gigabytes through the command, belong to test-scale's plain build.
SANITIZER_SKIP := -LE '^(install|python|scale)$$'
test-tsan:
	$(CMAKE) -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVEX_TSAN=ON
	$(CMAKE) --build $(TSAN_BUILD_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 $(TSAN_OPTIONS)" ctest --test-dir $(TSAN_BUILD_DIR) --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

# The main job on a bundled example: a TCVN3 letter converted to Unicode RTF, then its text.
DEMO_OUT := $(BUILD_DIR)/demo/tcvn3_letter.unicode.rtf
demo: build
	@mkdir -p $(dir $(DEMO_OUT))
	$(LORVEX) convert --from TCVN3 --to UNICODE examples/tcvn3_letter.rtf -o $(DEMO_OUT)
	$(LORVEX) extract $(DEMO_OUT)

# Libraries, lorvex.h, the command, its man page, lorvex.pc, the CMake package and the Python
# module under PREFIX (DESTDIR, when set, is put in front of it).
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) $(CMAKE) --install $(BUILD_DIR) --prefix $(PREFIX)

# Lorvex.dll, its import library, lorvex.exe and the test executables, cross-built with mingw-w64.
windows:
	$(CMAKE) -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	$(CMAKE) --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The 32-bit Lorvex.dll (i686 mingw-w64) and lorvex.exe, installed into build-windows32/install,
# and the check of the DLL's export and import tables; nothing of it can run here (no 32-bit
# wine), so it has no other tests.
windows32:
	$(CMAKE) -S . -B $(WINDOWS32_BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DLORVEX_TESTS=OFF
	$(CMAKE) --build $(WINDOWS32_BUILD_DIR) -j $(JOBS)
	$(CMAKE) --install $(WINDOWS32_BUILD_DIR) --prefix $(WINDOWS32_BUILD_DIR)/install
	tests/windows/check_dll_tables.sh i686-w64-mingw32-objdump \
	  $(WINDOWS32_BUILD_DIR)/install/bin/Lorvex.dll pei-i386

# The whole test suite, the DLL's export table and a host program loading it, under wine64.
test-windows: windows
	tests/windows/run_wine_tests.sh $(WINDOWS_BUILD_DIR) -j $(JOBS)

# Lorvex beside glibc iconv in one process; BENCH_ARGS are passed on (sizes, --reps, --only).
# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; the first
# report ends the test that made it.
SANITIZE_BUILD_DIR ?= $(BUILD_DIR)-sanitize
test-sanitize:
	$(CMAKE) -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVEX_SANITIZE=ON
	$(CMAKE) --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

# Each fuzz target for FUZZ_SECONDS under libFuzzer (clang 14, ASan and UBSan), from the committed
# seeds, the hostile documents and the RTF dictionary. A finding is left in $(FUZZ_BUILD_DIR).
FUZZ_BUILD_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = convert extract codecs detect per_font package
fuzz-smoke:
	$(CMAKE) -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVEX_TESTS=OFF \
	  -DLORVEX_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	$(CMAKE) --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t; \
	  $(FUZZ_BUILD_DIR)/bin/fuzz_$$t -dict=fuzz/rtf.dict -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD_DIR)/fuzz_$$t- \
	    $(FUZZ_BUILD_DIR)/corpus/$$t fuzz/corpus/$$t tests/data/hostile; \
	done

bench:
	$(CMAKE) -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DLORVEX_BENCH=ON -DLORVEX_TESTS=OFF
	$(CMAKE) --build $(BUILD_DIR)-bench -j $(JOBS)
	$(BUILD_DIR)-bench/bin/lorvex_bench $(BENCH_ARGS)

FORMAT_FILES = $(shell git ls-files '*.h' '*.cpp' '*.c')
format:
	clang-format-14 -i $(FORMAT_FILES)

format-check:
	clang-format-14 --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-tsan $(WINDOWS_BUILD_DIR) $(WINDOWS32_BUILD_DIR) $(SANITIZE_BUILD_DIR) \
	  $(FUZZ_BUILD_DIR) $(WASM_BUILD_DIR)

# The web page: the library compiled to WebAssembly with emscripten, beside the page's files in
# build-wasm/web, a folder that any static web server can publish as it is. Debian's emscripten
# keeps its system libraries prebuilt in a frozen cache; EM_CACHE may point elsewhere.
# Debian's node modules (acorn, which emscripten's optimiser needs) live in /usr/share/nodejs,
# where a node from elsewhere does not look.
WASM_BUILD_DIR ?= build-wasm
wasm: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
wasm:
	emcmake $(CMAKE) -S . -B $(WASM_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DLORVEX_TESTS=OFF -DLORVEX_INSTALL=OFF
	$(CMAKE) --build $(WASM_BUILD_DIR) -j $(JOBS)

# The page in headless Chromium (Selenium) against the command's conversions of the examples.
test-web: build wasm
	/usr/bin/python3 tests/web/test_page.py $(WASM_BUILD_DIR)/web $(LORVEX) examples \
	  $(WASM_BUILD_DIR)/test-web

# The page's conversion speed in headless Chromium against the native library on one document;
# BENCH_WEB_ARGS are passed on (--size MB, --reps N).
bench-web: build wasm
	/usr/bin/python3 bench/web_bench.py $(WASM_BUILD_DIR)/web $(BUILD_DIR)/lib/liblorvex.so $(BENCH_WEB_ARGS)
