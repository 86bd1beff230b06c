# Newcomer's entry points: `make run` plays the game, `make test` runs every test.
# `make windows` cross-builds the Windows .exe files, `make test-windows` plays the 64-bit one
# under Wine, `make windows-zip` packs it for players.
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

# The Windows build: Debian's mingw-w64, and what fetching and unpacking Debian's sources needs.
# Its end-to-end tests run the Linux-built harness against the .exe under Wine.
WINDOWS_PACKAGES := g++ cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
	dpkg-dev xz-utils fonts-liberation2
TEST_WINDOWS_PACKAGES := $(WINDOWS_PACKAGES) wine wine64 icoutils libgtest-dev libgmock-dev \
	libx11-dev xvfb xdotool
ZIP_PACKAGES := zip

WINDOWS_DIR ?= build-windows
WINDOWS_ARCHES := x86_64 i686
# Sources, cross-built libraries and the Wine prefix are kept per machine, outside the clone.
export KOSTIBAL_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/kostibal

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all build run test bench windows test-windows windows-zip deps-run deps-test \
	deps-windows deps-test-windows deps-zip clean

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

deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES))

deps-test-windows:
	$(call install_missing,$(TEST_WINDOWS_PACKAGES))

deps-zip:
	$(call install_missing,$(ZIP_PACKAGES))

# Each entry point configures the options it needs; the build folder is shared between them.
build: deps-run
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=OFF -DKOSTIBAL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kostibal

run: build
	$(BUILD_DIR)/window/kostibal

test: deps-test
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps-test
	cmake -S . -B $(BUILD_DIR) -DKOSTIBAL_TESTS=ON -DKOSTIBAL_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/kostibal_bench

# The libraries come first (cross-built once per machine into the cache), then the host's icon
# exporter, then one cross build per architecture.
windows: deps-windows
	@mkdir -p $(WINDOWS_DIR)
	JOBS=$(JOBS) tools/third-party/build-windows-libs $(WINDOWS_ARCHES) > $(WINDOWS_DIR)/prefixes
	cmake -S . -B $(WINDOWS_DIR)/host -DKOSTIBAL_WINDOW=OFF -DKOSTIBAL_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_DIR)/host -j $(JOBS) --target kostibal_ico
	@# A tree configured against other libraries (a newer Debian revision, other options) would
	@# keep finding them through its cache: it is made anew.
	@set -e; set -- $$(cat $(WINDOWS_DIR)/prefixes); for arch in $(WINDOWS_ARCHES); do \
		echo "Cross-building kostibal.exe for $$arch"; \
		if [ "$$(cat $(WINDOWS_DIR)/$$arch/libraries 2>/dev/null)" != "$$1" ]; then \
			rm -rf $(WINDOWS_DIR)/$$arch; mkdir -p $(WINDOWS_DIR)/$$arch; \
			echo "$$1" > $(WINDOWS_DIR)/$$arch/libraries; \
		fi; \
		cmake -S . -B $(WINDOWS_DIR)/$$arch -DCMAKE_BUILD_TYPE=Release \
			-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-$$arch.cmake \
			-DKOSTIBAL_WINDOWS_PREFIX=$$1 -DKOSTIBAL_TESTS=OFF \
			-DKOSTIBAL_ICO_TOOL=$(CURDIR)/$(WINDOWS_DIR)/host/tools/icon/kostibal_ico $(CMAKE_FLAGS); \
		cmake --build $(WINDOWS_DIR)/$$arch -j $(JOBS) --target kostibal; \
		shift; \
	done
	@for arch in $(WINDOWS_ARCHES); do ls -l $(WINDOWS_DIR)/$$arch/window/kostibal.exe; done

# The end-to-end suite, built for this machine, drives the 64-bit .exe under Wine on Xvfb; both
# .exe files are checked as Windows images.
test-windows: windows deps-test-windows
	tools/windows/wine-prefix > $(WINDOWS_DIR)/wineprefix
	cmake -S . -B $(WINDOWS_DIR)/e2e -DKOSTIBAL_WINDOW=OFF -DKOSTIBAL_TESTS=ON \
		-DKOSTIBAL_WINDOWS_BUILDS=$(CURDIR)/$(WINDOWS_DIR) \
		-DKOSTIBAL_WINEPREFIX=$$(cat $(WINDOWS_DIR)/wineprefix) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_DIR)/e2e -j $(JOBS)
	ctest --test-dir $(WINDOWS_DIR)/e2e --output-on-failure

# What a player downloads: the 64-bit game, its face and licence, and a read-me.
windows-zip: windows deps-zip
	rm -rf $(WINDOWS_DIR)/zip && mkdir -p $(WINDOWS_DIR)/zip/Kostibal
	cp $(WINDOWS_DIR)/x86_64/window/kostibal.exe $(WINDOWS_DIR)/x86_64/window/LiberationSans-*.ttf \
		$(WINDOWS_DIR)/zip/Kostibal/
	@# Text files with Windows line ends, for any editor there.
	sed 's/$$/\r/' window/windows/README.txt > $(WINDOWS_DIR)/zip/Kostibal/README.txt
	sed 's/$$/\r/' $(WINDOWS_DIR)/x86_64/window/LiberationSans-LICENSE.txt \
		> $(WINDOWS_DIR)/zip/Kostibal/LiberationSans-LICENSE.txt
	cd $(WINDOWS_DIR)/zip && rm -f ../kostibal-windows-x64.zip && zip -q -r -X ../kostibal-windows-x64.zip Kostibal
	@ls -l $(WINDOWS_DIR)/kostibal-windows-x64.zip

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_DIR)
