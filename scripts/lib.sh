# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts: install what is missing from Debian's packages, then configure and
# build with a CMake preset. Sourced, not run.

ostrel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and testing need on a fresh Debian machine.
ostrel_build_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-qpa-plugins
  libcli11-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev
  fonts-wine
  librsvg2-bin
)

# What scripts/screenshots needs besides: a virtual X server, xdotool to drive the window,
# ImageMagick to take and trim the pictures.
ostrel_screenshot_packages=(xvfb xauth xdotool imagemagick)

# What the Windows build needs (scripts/test --windows): MinGW-w64 with posix threads, zlib
# and GoogleTest's sources for it, the header-only libraries, the pictures' and icon's tools,
# and Wine with its fonts to run the programs and tests; a virtual X server and xdotool drive
# the window's test, and tmux gives the programs a console on a terminal.
ostrel_windows_packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  googletest
  libcli11-dev nlohmann-json3-dev
  librsvg2-bin imagemagick
  wine wine64 fonts-wine
  xvfb xdotool tmux
)

# What the Windows release needs besides: the installer's compiler, zip, and unzip for its test.
ostrel_windows_release_packages=(nsis zip unzip)

# What the tests need beyond building: a real browser for the match report page, and Python,
# which drives it through its debugging pipe to check the followed page's reloading; a virtual
# X server, xdotool and ImageMagick to drive the window and look at it.
ostrel_test_packages=(
  chromium python3
  xvfb xdotool imagemagick
)

ostrel_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs each named Debian package that is not installed yet; quick when all are there.
ostrel_ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  ostrel_as_root apt-get update -q
  ostrel_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Installs clang and the libFuzzer and sanitizer runtimes of its own version.
ostrel_ensure_fuzz_packages() {
  ostrel_ensure_packages clang
  local major
  major=$(clang++ -dumpversion | cut -d. -f1)
  ostrel_ensure_packages "libclang-rt-$major-dev"
}

# Configures and builds one preset of CMakePresets.json: every target of the preset, or only
# the targets named after it (and what they need).
ostrel_build() {
  local preset=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  (cd "$ostrel_root" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" "${targets[@]}")
}

# Windows has Tahoma and Wingdings, which the window uses; the Wine prefix gets Wine's own
# copies of both (from fonts-wine). Run with Wine's prefix set.
ostrel_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
  mkdir -p "$fonts"
  for font in tahoma.ttf tahomabd.ttf wingding.ttf; do
    [ -f "$fonts/$font" ] || cp "/usr/share/wine/fonts/$font" "$fonts/"
  done
}

# Runs a command with Wine ready in a prefix of its own inside the windows build: a server that
# stays up, so that programs start quickly and nothing that reads their output waits for the
# server's helpers to let go of it; it is stopped at the end.
ostrel_with_wine() {
  export WINEPREFIX="$ostrel_root/build/windows/wine-prefix"
  export WINEDEBUG=-all
  # No .NET or browser engine is offered for a new prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # A server already up (a developer's, say) serves as well.
  wineserver -p || true
  # Makes the prefix (about 15 s the first time) and starts the services, with their output
  # kept away from the caller's.
  wine cmd /c exit >/dev/null 2>&1
  local status=0
  "$@" || status=$?
  wineserver -k || true
  return "$status"
}
