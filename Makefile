# The README's two commands.
#   make run   builds, compiles the bundled example and opens it in the viewer
#   make test  builds and runs every test
#   make fuzz  builds the fuzzers with clang and runs them (FUZZ_SECONDS each, default 600)
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  CMAKE_FLAGS += -DLF_SANITIZE=ON
endif

.PHONY: all build run test bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	BUILD=$(BUILD) bash examples/run.sh

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	BUILD=$(BUILD) bash bench/run.sh

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash tests/fuzz/run.sh

clean:
	rm -rf build build-sanitize build-fuzz
