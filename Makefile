# Newcomer's entry points: `make run` plays the game, `make test` runs every test; `make web`
# builds the game as a web page, `make serve` shows it, `make test-web` plays it in Chromium.
# Each installs what is missing (Debian packages, through apt-get) before building.

BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# What building and running the game needs, and what the tests and benchmarks need on top.
RUN_PACKAGES := g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev \
	fonts-liberation2 fonts-dejavu-core
# xfonts-base: SDL's X11 message box draws with the X server's core fonts, which Xvfb lacks.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xdotool \
	xfonts-base

# The web page: Emscripten, our own build of SDL2 and SDL2_ttf from Debian's sources (fetched
# with dpkg-dev's dpkg-source), and the Liberation Sans faces built in.
WEB_PACKAGES := emscripten cmake make dpkg-dev fonts-liberation2
# Playing the page: Debian's Chromium, driven by puppeteer-core from npm; the tests' side of
# the driver reads its JSON with nlohmann-json.
BROWSER_PACKAGES := chromium nlohmann-json3-dev
WEB_BUILD_DIR ?= build-web
WEB_SITE = $(abspath $(WEB_BUILD_DIR))/site
PORT ?= 8080
# Debian's emscripten runs its tools with the first node on PATH; a node that is not Debian's
# does not look where Debian keeps the modules they need.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
WEB_DRIVER_MODULES := tests/web/node_modules/.installed

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all build run test bench web serve test-web deps-run deps-test deps-web deps-browser clean

all: build

# Installs only the packages dpkg reports absent; updates the lists first when it must install.
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p 2>/dev/null | grep -q '^Status: install ok installed' || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

deps-web:
	$(call install_missing,$(WEB_PACKAGES))

# The driver runs on the machine's Node.js; Debian's is installed where there is none.
deps-browser:
	$(call install_missing,$(BROWSER_PACKAGES) $(if $(shell command -v npm),,nodejs npm))

$(WEB_DRIVER_MODULES): tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	touch $@

# Each entry point configures the options it needs; the build folder is shared between them.
build: deps-run
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=OFF -DKOSTIBAL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kostibal

run: build
	$(BUILD_DIR)/window/kostibal

test: deps-test
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE web

# The benchmarks include the web page's figures, so they build the page and its driver too.
bench: deps-test deps-browser web $(WEB_DRIVER_MODULES)
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=ON -DKOSTIBAL_BENCH=ON \
		-DKOSTIBAL_WEB_SITE=$(WEB_SITE) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/kostibal_bench

# One folder (html, js, wasm, the notices) that any static web server can serve.
web: deps-web
	prefix="$$($(EMSCRIPTEN_ENV) tools/third-party/build-web-libs)" && \
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKOSTIBAL_WEB_PREFIX="$$prefix" $(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target kostibal
	@echo "The page is in $(WEB_SITE); make serve shows it on http://127.0.0.1:$(PORT)/"

serve: web deps-browser
	node tools/web/serve.mjs $(WEB_SITE) $(PORT)

# The desktop's end-to-end scenarios, played on the page in headless Chromium.
test-web: deps-test deps-browser web $(WEB_DRIVER_MODULES)
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=ON -DKOSTIBAL_WEB_SITE=$(WEB_SITE) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target web_tests web_win_tests
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -L web

clean:
	rm -rf $(BUILD_DIR) $(WEB_BUILD_DIR)
