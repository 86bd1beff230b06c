# Newcomer's entry points: `make run` plays the game, `make test` runs every test.
# Every entry point installs what is missing (Debian packages, through apt-get) before building.
# `make test-asan` runs every test again built with AddressSanitizer and UndefinedBehaviorSanitizer,
# `make fuzz` runs the fuzzers for FUZZ_SECONDS each, `make soak` plays the game for a long while.
# `make windows` cross-builds the Windows .exe files, `make test-windows` plays the 64-bit one
# under Wine and runs its setup there, `make windows-setup` builds the setup and `make windows-zip`
# packs the game in a zip for players.
# `make web` builds the game as a web page, `make serve` shows it, `make test-web` plays it in
# headless Chromium and Firefox.

# The configurations are CMake's presets (CMakePresets.json, `cmake --list-presets`); what they
# cannot know, the folders of libraries built at run time, is passed on as -D here. The build
# folders are the presets' own.
BUILD_DIR := build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# SDL 3 and SDL3_ttf: the release's own where its archive has them (Debian 13 on), looked up once
# per run of make; else built static from Debian 13's sources into the cache
# (tools/third-party/build-linux-libs), with what that build needs: freetype and the headers of
# the window systems SDL loads at run time (X11 and its extensions, Wayland with xkbcommon,
# libdecor and EGL, D-Bus), and dpkg-source with xz to unpack the sources.
ifndef SYSTEM_SDL3
SYSTEM_SDL3 := $(shell apt-cache show libsdl3-dev >/dev/null 2>&1 && \
	apt-cache show libsdl3-ttf-dev >/dev/null 2>&1 && echo yes)
endif
ifeq ($(SYSTEM_SDL3),yes)
SDL3_PACKAGES := libsdl3-dev libsdl3-ttf-dev
else
SDL3_PACKAGES := libfreetype-dev libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev \
	libxi-dev libxss-dev libwayland-dev libwayland-bin libxkbcommon-dev libdecor-0-dev libegl-dev \
	libdbus-1-dev dpkg-dev xz-utils
endif

# What building and running the game needs, and what the tests and benchmarks need on top. The
# libdecor plugin draws the window's title bar on Wayland desktops whose compositor draws none.
RUN_PACKAGES := g++ cmake make pkg-config $(SDL3_PACKAGES) libfontconfig-dev libpng-dev \
	fonts-liberation2 fonts-dejavu-core libdecor-0-plugin-1-cairo
# xfonts-base: SDL's X11 message box draws with the X server's core fonts, which Xvfb lacks.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xdotool \
	xfonts-base
# The Wayland tests: a headless sway with Xwayland, grim for its pictures, sway's tree read with
# nlohmann-json, and the tests' virtual pointer, built against libwayland-client with
# wayland-scanner from wlroots' protocol description, which dpkg-dev fetches from Debian's sources.
TEST_PACKAGES += sway xwayland grim libwayland-dev libwayland-bin nlohmann-json3-dev dpkg-dev \
	xz-utils
# gpg signs the archive that fetch-sources' tests make, so that they see an entry's key kept; it
# makes the key through gpg-agent, which it only recommends.
TEST_PACKAGES += gpg gpg-agent
# The sanitized build is clang's, for its libFuzzer; GoogleTest from Debian links with it as it is.
# llvm-14 brings the symbolizer that the leak checker's suppressions need, which clang-14 only
# recommends.
SANITIZE_PACKAGES := $(TEST_PACKAGES) clang-14 libclang-rt-14-dev llvm-14

# A build folder of its own, so that switching between the two never rebuilds everything.
SANITIZE_DIR := build-asan
FUZZ_SECONDS ?= 60

# What the Debian package needs on top of building (dpkg-shlibdeps, file, the icons' libpng, and
# appstream, whose version picks the form of the AppStream data), and what the install and package
# tests need besides: Debian's checkers for desktop entries, AppStream data and packages.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev file libpng-dev appstream
INSTALL_TEST_PACKAGES := dpkg-dev file libpng-dev zlib1g-dev desktop-file-utils appstream lintian

# The Windows build: Debian's mingw-w64, and what fetching and unpacking Debian's sources needs.
# Its end-to-end tests run the Linux-built harness against the .exe under Wine.
WINDOWS_PACKAGES := g++ cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
	dpkg-dev xz-utils fonts-liberation2 libpng-dev
TEST_WINDOWS_PACKAGES := $(WINDOWS_PACKAGES) wine wine64 icoutils libgtest-dev libgmock-dev \
	libx11-dev xvfb xdotool
# The setup's tests read its shortcut with liblnk-utils' lnkinfo.
TEST_WINDOWS_PACKAGES += liblnk-utils
ZIP_PACKAGES := zip
# The setup: NSIS 3, which brings the 64-bit Unicode stub and Modern UI 2.
SETUP_PACKAGES := nsis
# Building every artifact twice: under other clocks (libfaketime) and with the folders listed in
# another order (disorderfs, a FUSE file system), on top of what the artifacts' builds need.
REPRODUCIBLE_PACKAGES := faketime disorderfs fuse3 git

WINDOWS_DIR := build-windows
# Each architecture with its preset.
WINDOWS_ARCHES := x86_64 i686
WINDOWS_PRESETS := windows-x64 windows-i686
# Sources, cross-built libraries and the Wine prefix are kept per machine, outside the clone.
export KOSTIBAL_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/kostibal

# The web page: Emscripten, our own build of SDL 3 and SDL3_ttf from Debian's sources (fetched
# with dpkg-dev's dpkg-source), and the Liberation Sans faces built in.
WEB_PACKAGES := emscripten cmake make dpkg-dev xz-utils fonts-liberation2 fonttools
# Its icons are drawn by the icon exporter, built for this machine first.
WEB_PACKAGES += g++ libpng-dev
# Playing the page: Debian's Chromium and Firefox (its ESR), driven by puppeteer-core from npm;
# the tests' side of the driver reads its JSON with nlohmann-json. With no GPU, Firefox's WebGL
# is Mesa's software rasteriser through EGL, which Firefox loads itself and no package pulls in.
BROWSER_PACKAGES := chromium firefox-esr libegl-mesa0 libgl1-mesa-dri nlohmann-json3-dev
WEB_BUILD_DIR := build-web
WEB_SITE = $(CURDIR)/$(WEB_BUILD_DIR)/site
PORT ?= 8080
# Debian's emscripten runs its tools with the first node on PATH; a node that is not Debian's
# does not look where Debian keeps the modules they need.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
WEB_DRIVER_MODULES := tests/web/node_modules/.installed

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all build run test bench startup-phases test-asan fuzz soak check-fresh windows test-windows windows-zip \
	windows-setup web serve test-web deps-run deps-test deps-sanitize deps-windows deps-test-windows \
	deps-zip deps-setup deps-web deps-browser deps-reproducible build-sanitized reproducible clean

all: build

# Every Linux configure: the built SDL 3's prefix, where the release has none of its own, is
# written into the build folder first and passed on. Its package folders are named too, so that
# a tree configured against an older prefix (a newer Debian revision, other options) follows.
LINUX_LIBS_FILE := $(BUILD_DIR)/sdl3-prefix
LINUX_LIBS = $(if $(filter yes,$(SYSTEM_SDL3)),,@mkdir -p $(BUILD_DIR) && \
	JOBS=$(JOBS) tools/third-party/build-linux-libs > $(LINUX_LIBS_FILE))
LINUX_FLAGS = $(if $(filter yes,$(SYSTEM_SDL3)),,-DCMAKE_PREFIX_PATH="$$(cat $(LINUX_LIBS_FILE))" \
	-DSDL3_DIR="$$(cat $(LINUX_LIBS_FILE))/lib/cmake/SDL3" \
	-DSDL3_ttf_DIR="$$(cat $(LINUX_LIBS_FILE))/lib/cmake/SDL3_ttf")

# Installs only the packages dpkg reports absent; updates the lists first when it must install.
# Another apt at work is waited for, not failed on: apt itself waits for dpkg's lock (an
# unattended upgrade, say), but fails at once on the lock of its lists, so the project's own apt
# users (these targets, and tools/check-fresh beside CI's steps) take turns through a lock of
# their own as well.
APT_GET := flock /var/lock/kostibal-apt.lock apt-get -o DPkg::Lock::Timeout=600
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p 2>/dev/null | grep -q '^Status: install ok installed' || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) $(APT_GET) update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) $(APT_GET) install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))
	$(call install_missing,$(INSTALL_TEST_PACKAGES))

.PHONY: deps-package package screenshot

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

deps-sanitize:
	$(call install_missing,$(SANITIZE_PACKAGES))

deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES))

deps-test-windows:
	$(call install_missing,$(TEST_WINDOWS_PACKAGES))

deps-zip:
	$(call install_missing,$(ZIP_PACKAGES))

deps-setup:
	$(call install_missing,$(SETUP_PACKAGES))

deps-reproducible:
	$(call install_missing,$(REPRODUCIBLE_PACKAGES))

deps-web:
	$(call install_missing,$(WEB_PACKAGES))

# The driver runs on the machine's Node.js; Debian's is installed where there is none.
deps-browser:
	$(call install_missing,$(BROWSER_PACKAGES) $(if $(shell command -v npm),,nodejs npm))

$(WEB_DRIVER_MODULES): tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	touch $@

# Each entry point configures the preset it needs; the game's and the tests' share a folder.
build: deps-run
	$(LINUX_LIBS)
	cmake --preset game $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset game -j $(JOBS)

run: build
	$(BUILD_DIR)/window/kostibal

test: deps-test
	$(LINUX_LIBS)
	cmake --preset tests $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset tests -j $(JOBS)
	ctest --preset tests -j $(JOBS)

# The benchmarks include the web page's figures, so they build the page, its floor (the bare
# page) and its driver too, and the Windows build's start-up under Wine, so they cross-build it
# and a bare window beside it.
bench: deps-test deps-browser web $(WEB_DRIVER_MODULES) windows deps-test-windows
	cmake --build $(WINDOWS_DIR)/x86_64 -j $(JOBS) --target bare_window
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target bare_page
	$(LINUX_LIBS)
	cmake --preset bench $(LINUX_FLAGS) -DKOSTIBAL_WEB_SITE=$(WEB_SITE) \
		-DKOSTIBAL_WEB_BARE_SITE=$(CURDIR)/$(WEB_BUILD_DIR)/bare-site \
		-DKOSTIBAL_BENCH_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_DIR)/x86_64 \
		-DKOSTIBAL_BENCH_WINEPREFIX=$$(tools/windows/wine-prefix) $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS)
	$(BUILD_DIR)/bench/kostibal_bench
	$(BUILD_DIR)/bench/startup_phases

# Where the Linux build's start-up goes, phase by phase, against the bare window's.
startup-phases: deps-test
	$(LINUX_LIBS)
	cmake --preset bench $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS) --target startup_phases
	$(BUILD_DIR)/bench/startup_phases

build-sanitized: deps-sanitize
	$(LINUX_LIBS)
	cmake --preset asan $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset asan -j $(JOBS)

# The sanitizers' settings are built into the executables (sanitizers/DefaultOptions.cpp).
test-asan: build-sanitized
	ctest --preset asan -j $(JOBS)

# Each fuzzer starts from its seed corpus in the repository and adds what it finds to a corpus
# of its own in the build folder; a failing input is kept there as crash-* or timeout-*. Each
# fuzzer's last line gives its inputs and events per second; they are repeated at the end. A
# fuzzer that does not end well after its time (one stuck after a failure) is stopped.
fuzz: build-sanitized
	@for f in logic window; do \
		mkdir -p $(SANITIZE_DIR)/fuzz/$$f-corpus && \
		echo "Fuzzing the $$f layer for $(FUZZ_SECONDS) s" && \
		{ timeout --kill-after=10 $$(($(FUZZ_SECONDS) + 300)) \
			$(SANITIZE_DIR)/tests/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
			-print_final_stats=1 -artifact_prefix=$(SANITIZE_DIR)/fuzz/$$f- \
			$(SANITIZE_DIR)/fuzz/$$f-corpus tests/fuzz/corpus/$$f 2>&1; \
			echo $$? > $(SANITIZE_DIR)/fuzz/$$f.status; } | tee $(SANITIZE_DIR)/fuzz/$$f.log; \
		[ "$$(cat $(SANITIZE_DIR)/fuzz/$$f.status)" = 0 ] || exit 1; \
	done; \
	for f in logic window; do grep "^$$f fuzzer: .*/s" $(SANITIZE_DIR)/fuzz/$$f.log; done

# Not in CI: a quarter of an hour or so of the real window under Xvfb (tests/e2e/Soak.cpp).
soak: deps-test
	$(LINUX_LIBS)
	cmake --preset tests $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset tests -j $(JOBS) --target e2e_soak
	$(BUILD_DIR)/tests/e2e/e2e_soak

# Not in CI: the make target SUITE (test by default) RUNS times (5) back to back beside a CPU load
# of two busy jobs per core, printing each failed test's output (tools/stress-run).
SUITE ?= test
RUNS ?= 5
STRESS_PACKAGES := stress-ng
.PHONY: stress deps-stress
deps-stress:
	$(call install_missing,$(STRESS_PACKAGES))

stress: deps-stress
	tools/stress-run --runs $(RUNS) $(SUITE) $(if $(CMAKE_FLAGS),"CMAKE_FLAGS=$(CMAKE_FLAGS)") JOBS=$(JOBS)

# CI on a brand-new Debian system (debootstrap + chroot, as root); FRESH_REF picks the commit.
check-fresh:
	bash tools/check-fresh $(if $(FRESH_REF),--ref $(FRESH_REF))

# `make package` builds the .deb into the build folder, from the same build as `make build`; like
# every entry point it installs what it needs first. CPack gives the .deb's three members the
# modes the umask leaves them, so it runs under Debian's own.
package: deps-package
	$(LINUX_LIBS)
	cmake --preset game $(LINUX_FLAGS) -DKOSTIBAL_WINDOW=ON $(CMAKE_FLAGS)
	cmake --build --preset game -j $(JOBS) --target all
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB

# `make test-package` installs the Debian package with apt, plays it from its menu entry on X11
# and on Wayland, and purges it, failing when anything of it stays (tools/check-package). It
# installs for the whole machine: it is for a machine or chroot made for testing. PACKAGE names
# the .deb to test (another release's build, say); by default it is the one `make package` makes.
PACKAGE ?=
.PHONY: test-package deps-test-package
deps-test-package: deps-test deps-package

test-package: deps-test-package $(if $(PACKAGE),,package)
	$(LINUX_LIBS)
	cmake --preset tests $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset tests -j $(JOBS) --target system_package_tests
	$(SUDO) tools/check-package $(or $(PACKAGE),$(BUILD_DIR)/kostibal_*.deb) \
		$(BUILD_DIR)/tests/install/system_package_tests

# The board as the game draws it on a private Xvfb, for the README; a test fails when they part.
screenshot: deps-test
	$(LINUX_LIBS)
	cmake --preset tests $(LINUX_FLAGS) $(CMAKE_FLAGS)
	cmake --build --preset tests -j $(JOBS) --target board_screenshot
	$(BUILD_DIR)/tests/e2e/board_screenshot docs/board.png


# The libraries come first (cross-built once per machine into the cache), then the host's icon
# exporter, then one cross build per architecture.
windows: deps-windows
	@mkdir -p $(WINDOWS_DIR)
	JOBS=$(JOBS) tools/third-party/build-windows-libs $(WINDOWS_ARCHES) > $(WINDOWS_DIR)/prefixes
	cmake --preset windows-host $(CMAKE_FLAGS)
	cmake --build --preset windows-host -j $(JOBS)
	@# A tree configured against other libraries (a newer Debian revision, other options) would
	@# keep finding them through its cache: it is made anew.
	@set -e; set -- $$(cat $(WINDOWS_DIR)/prefixes); presets="$(WINDOWS_PRESETS)"; \
	for arch in $(WINDOWS_ARCHES); do \
		preset=$${presets%% *}; presets=$${presets#* }; \
		echo "Cross-building kostibal.exe for $$arch"; \
		if [ "$$(cat $(WINDOWS_DIR)/$$arch/libraries 2>/dev/null)" != "$$1" ]; then \
			rm -rf $(WINDOWS_DIR)/$$arch; mkdir -p $(WINDOWS_DIR)/$$arch; \
			echo "$$1" > $(WINDOWS_DIR)/$$arch/libraries; \
		fi; \
		cmake --preset $$preset -DKOSTIBAL_WINDOWS_PREFIX=$$1 $(CMAKE_FLAGS); \
		cmake --build --preset $$preset -j $(JOBS); \
		shift; \
	done
	@for arch in $(WINDOWS_ARCHES); do ls -l $(WINDOWS_DIR)/$$arch/window/kostibal.exe; done

# The end-to-end suite, built for this machine, drives the 64-bit .exe under Wine on Xvfb; both
# .exe files and the setup are checked as Windows images, and the setup is run under Wine.
test-windows: windows-setup deps-test-windows
	tools/windows/wine-prefix > $(WINDOWS_DIR)/wineprefix
	cmake --preset windows-tests -DKOSTIBAL_WINEPREFIX=$$(cat $(WINDOWS_DIR)/wineprefix) $(CMAKE_FLAGS)
	cmake --build --preset windows-tests -j $(JOBS)
	ctest --preset windows-tests

# What a player downloads: the setup of the 64-bit game (dist/windows/kostibal.nsi.in), which
# installs it for one user, or the zip of the game, its faces, the licences and a read-me. NSIS is
# installed before the build is configured, so that the build finds makensis.
windows-setup: deps-setup windows
	cmake --build --preset windows-setup
	@ls -l $(WINDOWS_DIR)/kostibal-*-setup-x64.exe

windows-zip: windows deps-zip
	rm -rf $(WINDOWS_DIR)/zip && mkdir -p $(WINDOWS_DIR)/zip/Kostibal
	cp $(WINDOWS_DIR)/x86_64/window/kostibal.exe $(WINDOWS_DIR)/x86_64/window/LiberationSans-*.ttf \
		$(WINDOWS_DIR)/zip/Kostibal/
	@# Text files with Windows line ends, for any editor there.
	sed 's/$$/\r/' dist/windows/README.txt > $(WINDOWS_DIR)/zip/Kostibal/README.txt
	sed 's/$$/\r/' LICENSE > $(WINDOWS_DIR)/zip/Kostibal/LICENSE.txt
	sed 's/$$/\r/' $(WINDOWS_DIR)/x86_64/window/LiberationSans-LICENSE.txt \
		> $(WINDOWS_DIR)/zip/Kostibal/LiberationSans-LICENSE.txt
	@# The same bytes from every build of a commit: the commit's time on every entry (written by
	@# the build, cmake/SourceDate.cmake), modes that no umask changes, the names in one order
	@# and no owners (-X); zip keeps local times, so its clock is UTC's.
	cd $(WINDOWS_DIR)/zip && rm -f ../kostibal-windows-x64.zip && \
		chmod 644 Kostibal/* && chmod 755 Kostibal Kostibal/kostibal.exe && \
		touch -d @$$(cat ../x86_64/source-date) Kostibal/* Kostibal && \
		find Kostibal | LC_ALL=C sort | TZ=UTC zip -q -X -@ ../kostibal-windows-x64.zip
	@ls -l $(WINDOWS_DIR)/kostibal-windows-x64.zip

# Every artifact built twice from fresh clones of the commit, in other folders, under other
# clocks, umasks, locales, time zones, users, folder orders and job counts, then compared byte
# for byte (tools/reproducible). The cross-built libraries come from the cache, built once
# here first; what is checked is the game's artifacts.
reproducible: deps-package deps-windows deps-setup deps-zip deps-web deps-reproducible
	JOBS=$(JOBS) tools/third-party/build-windows-libs $(WINDOWS_ARCHES) > /dev/null
	$(EMSCRIPTEN_ENV) JOBS=$(JOBS) tools/third-party/build-web-libs > /dev/null
	tools/reproducible $(CMAKE_FLAGS)

# One folder (html, js, wasm, manifest, icons, service worker, notices) that any static web
# server can serve. The icons come from the host's exporter, built first as for Windows.
web: deps-web
	cmake --preset web-host $(CMAKE_FLAGS)
	cmake --build --preset web-host -j $(JOBS)
	prefix="$$($(EMSCRIPTEN_ENV) JOBS=$(JOBS) tools/third-party/build-web-libs)" && \
	$(EMSCRIPTEN_ENV) emcmake cmake --preset web -DKOSTIBAL_WEB_PREFIX="$$prefix" -U "FREETYPE_*" \
		$(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build --preset web -j $(JOBS)
	@echo "The page is in $(WEB_SITE); make serve shows it on http://127.0.0.1:$(PORT)/"

serve: web deps-browser
	node tools/web/serve.mjs $(WEB_SITE) $(PORT)

# The desktop's end-to-end scenarios, played on the page in headless Chromium and in headless
# Firefox, each test once in each. Firefox plays one test at a time: as many are started as
# tests run at once, four at most.
WEB_FIREFOXES = $(shell j=$(JOBS); [ "$$j" -lt 4 ] 2>/dev/null && echo "$$j" || echo 4)
test-web: deps-test deps-browser web $(WEB_DRIVER_MODULES)
	$(LINUX_LIBS)
	cmake --preset web-tests $(LINUX_FLAGS) -DKOSTIBAL_WEB_FIREFOXES=$(WEB_FIREFOXES) $(CMAKE_FLAGS)
	cmake --build --preset web-tests -j $(JOBS)
	ctest --preset web-tests -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(WINDOWS_DIR) $(WEB_BUILD_DIR)
