# The two commands of the README: `make run` and `make test`. Both install what
# is missing, configure and build first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test deps build bench fuzz

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/dorvanel-tool types list

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Speed and memory measurements; not tests, never run by CI.
bench:
	@tools/install-deps.sh libbenchmark-dev sqlite3 libsqlite3-dev lua5.4
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run.sh $(BUILD)
