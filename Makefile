# The two commands a fresh machine needs: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	@bash scripts/run

test: build
	@ctest --preset default -j $(JOBS)
	@bash scripts/bench --brief

bench: build
	@bash scripts/bench

clean:
	@rm -rf build
