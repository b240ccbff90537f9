# The two commands a fresh machine needs: `make run` and `make test`.
JOBS ?= $(shell nproc)

# What `make run` starts: the runner, the application with its assets, and
# the local backend (no tests, no benchmarks).
RUN_TARGETS := Quorvel app quorvel_assets quorvel_devserver

.PHONY: setup configure build build-run sanitize run test bench clean

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@scripts/timed build cmake --build --preset default -j $(JOBS)

build-run: configure
	@cmake --build --preset default -j $(JOBS) --target $(RUN_TARGETS)

run: build-run
	@bash scripts/run

# The sanitizer tree (build-asan) holds only the unit and integration tests,
# built with AddressSanitizer and UndefinedBehaviorSanitizer, and runs them.
sanitize: configure
	@cmake --preset sanitize >/dev/null
	@scripts/timed "sanitizer build" cmake --build --preset sanitize -j $(JOBS)
	@scripts/timed "sanitizer tests" ctest --preset sanitize -j $(JOBS)

# Every test, the brief benchmarks, then the unit and integration tests again
# under the sanitizers.
test: build
	@scripts/timed tests ctest --preset default -j $(JOBS)
	@scripts/timed benchmarks bash scripts/bench --brief
	@$(MAKE) --no-print-directory sanitize

bench: build
	@bash scripts/bench

clean:
	@rm -rf build build-asan
