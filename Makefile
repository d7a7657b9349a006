# The two commands of the README: `make run` and `make test`. Both install what
# is missing, configure and build first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test check deps build bench fuzz install

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/dorvanel $(BUILD)/bin/demo.alz

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test built with ASan and UBSan in its own folder. LeakSanitizer hides
# only the system fontconfig's own leak (tests/sanitizer/lsan.supp).
CHECK_BUILD ?= build-check
check: deps
	@cmake -S . -B $(CHECK_BUILD) -G Ninja -Wno-dev -DDORVANEL_SANITIZE=ON >/dev/null
	@cmake --build $(CHECK_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(CHECK_BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The programs, the catalogue, the help page, the demo database, the manual
# pages, the desktop entry, the AppStream description, the icons and the MIME
# type of *.alz under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every libFuzzer target for FUZZ_SECONDS each, with ASan and UBSan.
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps.sh clang libclang-rt-14-dev
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -Wno-dev -DDORVANEL_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@tests/fuzz/run.sh build-fuzz/fuzz $(FUZZ_SECONDS)

# Speed and memory measurements; not tests, never run by CI.
bench:
	@tools/install-deps.sh libbenchmark-dev sqlite3 libsqlite3-dev lua5.4 luajit vdirsyncer
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run.sh $(BUILD)
