# The two commands a new user types: `make run` and `make test`. Everything else is set-up.
PACKAGES := cmake g++ make file libgtest-dev libbenchmark-dev icoutils fortune-mod fortunes-min \
	hyperfine strace pkg-config qt6-base-dev qt6-qpa-plugins libx11-dev libxcb-screensaver0-dev \
	libxcb-res0-dev libcanberra-dev libsm-dev libice-dev xvfb openbox xdotool x11-utils \
	x11-xserver-utils imagemagick dbus-daemon locales at-spi2-core qt6-translations-l10n \
	desktop-file-utils fonts-dejavu-core fonts-noto-core fonts-liberation
# The window managers of `make test-desktops`, each started on a screen of its own, and what they
# need to run there: a session bus, KWin's caption, Xwayland, the terminal the keys are typed into.
DESKTOP_PACKAGES := openbox icewm xfwm4 mutter kwin-x11 kwin-style-breeze xwayland dbus-daemon \
	xterm util-linux xscreensaver mate-screensaver
# What building the installed programs alone needs (make install, make package).
PACKAGE_BUILD_PACKAGES := cmake g++ make file dpkg-dev pkg-config qt6-base-dev libx11-dev \
	libxcb-screensaver0-dev libxcb-res0-dev libcanberra-dev icoutils imagemagick fortune-mod
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# How long `make fuzz` runs each harness.
FUZZ_SECONDS ?= 120

.PHONY: deps desktop-deps package-deps install-packages configure build run test test-desktops \
	bench fuzz package-build install package clean

deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGES)"

desktop-deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(DESKTOP_PACKAGES)"

package-deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGE_BUILD_PACKAGES)"

install-packages:
	@missing=; for p in $(WANTED); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" = 0 ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq$$missing; \
	else \
	  echo "Missing packages. Install them with:"; \
	  echo "sudo apt-get install$$missing"; \
	  exit 1; \
	fi

configure: deps
	cmake --preset default >/dev/null

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what it runs, the programs and the module, so that the first quote does not wait for the
# tests. The window when the display answers (Ctrl+C closes it as its close button does), else
# the console's boxed quote.
run: configure
	cmake --build --preset default -j $(JOBS) --target refrano refranod refrano_exe
	@if [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then \
	  echo "Refrano en el escritorio: build/bin/refrano (Ctrl+C lo cierra)"; \
	  build/bin/refrano; \
	else \
	  build/bin/refranod /b; \
	  if [ -n "$$DISPLAY" ]; then echo "(No se llega a la pantalla $$DISPLAY: la cita va en la consola)"; fi; \
	  echo "(Ventana: build/bin/refrano, en un escritorio gráfico con DISPLAY)"; \
	fi
	@echo "(Consola: build/bin/refranod [/?] [/b] [/l [c]])"

# The matrix of window managers is test-desktops' own.
test: build
	ctest --preset default -j $(JOBS) -LE desktops
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS) -LE desktops

# refrano on each window manager of the matrix: openbox, IceWM, xfwm4, mutter on X11, kwin_x11,
# and mutter as a Wayland compositor with its Xwayland.
test-desktops: desktop-deps build
	ctest --preset default -j $(JOBS) -L desktops

bench: build
	bench/refranod-vs-fortune
	bench/refrano-coleccion-vs-strfile
	bench/refranod-options
	build/bench/refrano_headless_hours
	bench/refrano-large-profile
	build/bench/profile_bench
	bench/refrano-desktop

# The installed programs, built without the tests, with Debian's hardening flags as its
# packages get them (CMake reads no CPPFLAGS: they go in with the compiler's flags); DESTDIR
# stages them.
HARDENING := DEB_BUILD_MAINT_OPTIONS=hardening=+all
package-build: package-deps
	cmake --preset package \
	  -DCMAKE_CXX_FLAGS="$$($(HARDENING) dpkg-buildflags --get CPPFLAGS) $$($(HARDENING) dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(HARDENING) dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build --preset package -j $(JOBS) --target refrano_installed

install: package-build
	cmake --install build-package --prefix $(PREFIX)

# build-package/refranod_VERSION_ARCH.deb and build-package/refrano_VERSION_ARCH.deb
package: package-build
	cd build-package && cpack

# Every fuzzing harness at once for FUZZ_SECONDS, in a clang build of its own (apt-get install clang).
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run-fuzzers

clean:
	rm -rf build build-sanitize build-fuzz build-package
