# The README's two commands.
#   make run   builds, compiles the bundled example and opens it in the viewer
#   make test  builds and runs every test this machine can run (the browser
#              tests need emscripten, chromium and nodejs: where one is
#              missing they are skipped, and the run says what to install)
#   make fuzz  builds the fuzzers with clang and runs them (FUZZ_SECONDS each, default 600)
#   make web   builds the viewer for a browser (Emscripten), in
#              build-web/web/files, which lfweb publishes
#   make install  installs under PREFIX (default /usr/local), staged under
#              DESTDIR when it is given (lfweb and the viewer's files too
#              where Emscripten is installed to build them); it builds the
#              programs alone, so it needs no GoogleTest
#   make package  builds the Debian package (lanternfolio_<version>_<arch>.deb
#              in the build directory), of the programs alone too
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  CMAKE_FLAGS += -DLF_SANITIZE=ON
endif

# The browser build has a directory of its own, shared by the plain and the
# sanitizer runs (the sanitizers are the host's).  Debian's emscripten runs
# its optimizer with the Node.js installed here, which finds its modules in
# /usr/share/nodejs.
WEB_BUILD ?= build-web
export NODE_PATH := $(NODE_PATH)$(if $(NODE_PATH),:)/usr/share/nodejs

.PHONY: all configure build programs web web-test-deps run test bench install package fuzz clean

all: build

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DLF_WEB_BUILD=$(abspath $(WEB_BUILD)) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What install and package take: the programs without the tests.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target lfx lfview lfweb

run: build
	BUILD=$(BUILD) bash examples/run.sh

web:
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS) --target viewer_files

# The browser tests' npm packages, as the lockfile pins them.
web-test-deps:
	@[ -d tests/web/node_modules ] || npm ci --prefix tests/web --no-audit --no-fund

# The browser tests run where this machine has what they need; elsewhere
# ctest lists them as skipped and the last line says what to install.
BROWSER_TESTS := $(shell bash tests/web/requirements.sh >/dev/null 2>&1 && echo yes)

test: CMAKE_FLAGS += -DLF_TESTS=ON
test: build $(if $(BROWSER_TESTS),web web-test-deps)
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	  bash tests/web/requirements.sh || true; exit $$status

# An install or a package takes the browser's viewer and lfweb where
# Emscripten is here to build them, and leaves them out elsewhere, so that the
# terminal programs install on any machine that builds them.
WEB_IF_BUILDABLE := $(if $(shell command -v emcmake 2>/dev/null),web)

install: programs $(WEB_IF_BUILDABLE)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: programs $(WEB_IF_BUILDABLE)
	cd $(BUILD) && cpack -G DEB

bench: build web web-test-deps
	BUILD=$(BUILD) WEB_BUILD=$(WEB_BUILD) bash bench/run.sh

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash tests/fuzz/run.sh

clean:
	rm -rf build build-sanitize build-fuzz $(WEB_BUILD)
