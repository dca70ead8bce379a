#!/usr/bin/env bash
# Installs the Debian packages Veska needs to build, test and play, but only the missing ones.
# Runs apt-get only when something is absent (sudo when not root), then npm for the web tests.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev python3 pkg-config fonts-dejavu-core fonts-dejavu-extra
  # header-only libraries: command lines, JSON, UTF-8
  libcli11-dev nlohmann-json3-dev libutfcpp-dev
  # engine: text, pictures, window, audio
  libfreetype-dev libpng-dev libjpeg62-turbo-dev libdeflate-dev libsdl2-dev libsdl2-mixer-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # asset generator: vector drawing and MP3 encoding
  libcairo2-dev libmp3lame-dev
  # the simulator's allocator
  libtcmalloc-minimal4
  # fonts shipped with the game
  fonts-lato fonts-liberation fonts-roboto-unhinted
  # the phone bridge is tested against a real Java VM
  openjdk-17-jdk-headless
  # screenshots of the real window
  xvfb xauth
  # the browser build: the compiler, `apt-get source` for its C libraries, the browser its
  # tests drive
  emscripten dpkg-dev chromium
)
# npm comes with some Node installations and is a package of its own in others.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web tests' one Node module (playwright-core, which drives the chromium above; it downloads
# no browser), at the version in the lock file.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -f "$web_tests/node_modules/playwright-core/package.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "Installing the web tests' Node modules" >&2
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
