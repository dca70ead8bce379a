#!/usr/bin/env bash
# Builds the C libraries the engine links (zlib, libpng, libjpeg-turbo, FreeType) for
# WebAssembly, from Debian's own source packages at the exact versions below, so the browser
# build decodes pictures and rasterises text with the same code as the other hosts.
#
#   scripts/wasm-libs.sh PREFIX     installs headers and static libraries under PREFIX
#
# The sources come through `apt-get source`, with the deb-src twins of the system's own package
# sources given to apt in a scratch folder (the system's lists stay untouched). A finished build
# leaves PREFIX/.built holding the versions; when it matches, nothing is done, so the web build
# folder keeps the result between builds.
set -euo pipefail

prefix=${1:?usage: scripts/wasm-libs.sh PREFIX}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

# Source package=version. Security updates' sources are not always on the mirror, so these are
# the versions of the current point release.
packages=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  libjpeg-turbo=1:2.1.5-2
  freetype=2.12.1+dfsg-5+deb12u4
)
flags="-Oz"
stamp="$prefix/.built"
# FreeType's modules: only what the game's fonts take, TrueType outlines turned into coverage by
# the anti-aliasing rasteriser. The other font formats, the hinters and the other renderers
# would be dead weight in every download (the engine loads outlines unhinted).
freetype_modules='FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )'
# The whole version text is read first: cutting emcc off after its first line through a pipe
# could end it on a broken pipe, which pipefail turns into a failed build.
emcc_version=$(emcc --version)
wanted="${packages[*]} $flags $(echo "$freetype_modules" | cksum) ${emcc_version%%$'\n'*}"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work="$prefix/.work"
rm -rf "$work" "$prefix/include" "$prefix/lib"
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"

# deb-src entries for every deb entry the system has.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb deb-src/' "$f" >"$work/parts/$(basename "$f")"
done
: >"$work/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -nE 's/^deb(\s)/deb-src\1/p' "$f" >>"$work/sources.list"
done
apt_opts=(-o "Dir::Etc::SourceParts=$work/parts" -o "Dir::Etc::SourceList=$work/sources.list"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o "APT::Sandbox::User=root")
echo "wasm-libs: fetching the sources of ${packages[*]}" >&2
apt-get "${apt_opts[@]}" -qq update
(cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "${packages[@]}" >"$work/source.log" 2>&1) ||
  { cat "$work/source.log" >&2; exit 1; }

src() {  # the unpacked folder of a source package
  local dir
  dir=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1)
  [ -n "$dir" ] || { echo "wasm-libs: $1 did not unpack" >&2; exit 1; }
  echo "$dir"
}

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
log="$work/build.log"
quiet() {  # runs a step into the log; shows the log's end when it fails
  "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "wasm-libs: failed: $*" >&2; exit 1; }
}
cmake_lib() {  # source folder, then its options
  local dir=$1
  shift
  quiet emcmake cmake -S "$dir" -B "$dir/wasm-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  quiet cmake --build "$dir/wasm-build" -j "$jobs"
  quiet cmake --install "$dir/wasm-build"
}

echo "wasm-libs: zlib" >&2
zlib=$(src zlib)
(cd "$zlib" && CFLAGS="$flags" quiet emconfigure ./configure --static --prefix="$prefix" &&
  quiet emmake make -j "$jobs" libz.a && quiet emmake make install)

echo "wasm-libs: libpng" >&2
cmake_lib "$(src libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON

echo "wasm-libs: libjpeg-turbo" >&2
# Only the library: its install step would also want the command-line programs. CMake's
# type-size probe misreads wasm objects, so wasm32's sizes are given.
jpeg=$(src libjpeg-turbo)
quiet emcmake cmake -S "$jpeg" -B "$jpeg/wasm-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DSIZE_T=4 -DUNSIGNED_LONG=4 -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
quiet cmake --build "$jpeg/wasm-build" -j "$jobs" --target jpeg-static
cp "$jpeg/wasm-build/libjpeg.a" "$prefix/lib/"
cp "$jpeg/jpeglib.h" "$jpeg/jerror.h" "$jpeg/jmorecfg.h" "$jpeg/wasm-build/jconfig.h" \
  "$prefix/include/"

echo "wasm-libs: FreeType" >&2
freetype=$(src freetype)
echo "$freetype_modules" >"$freetype/include/freetype/config/ftmodule.h"
cmake_lib "$freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

rm -rf "$work"
echo "$wanted" >"$stamp"
echo "wasm-libs: done, in $prefix" >&2
