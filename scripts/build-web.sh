#!/usr/bin/env bash
# Builds the game for the browser into build-web/: installs Debian's emscripten, builds SDL2, Bullet,
# SQLite and pugixml from Debian's source packages once (cached in build-web/deps), then the game.
# build-web.sh [--deps-only] [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${PLANKRUN_WEB_DIR:-$root/build-web}
deps_only=0
if [ "${1:-}" = --deps-only ]; then
  deps_only=1
  shift
fi
deps=$out/deps
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/setup.sh web

# The node first on PATH may not be Debian's; emscripten's JS tools need Debian's modules (acorn).
acorn=$(dpkg -L node-acorn | awk '/[/]acorn$/ && !found { print; found = 1 }')
export NODE_PATH=$(dirname "$acorn")${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten cache is frozen and read-only; ports (its own SDL) are never fetched.
export EMCC_SKIP_SANITY_CHECK=1

# Every library is compiled for wasm threads: the game's worker threads run as web workers.
web_flags="-pthread -O2"

# Source packages come from the machine's own Debian entry, retyped as deb-src in a private apt
# folder, so the system's lists stay as they are and no host is named here.
apt_source() {
  local pkg=$1 dir=$deps/src
  local apt=$deps/apt
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  if [ ! -d "$apt/lists" ]; then
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    local src
    for src in /etc/apt/sources.list.d/*.sources; do
      grep -q 'debian' "$src" || continue
      sed 's/^Types: deb$/Types: deb-src/' "$src" >"$apt/sources.list.d/$(basename "$src")"
    done
    apt-get "${opts[@]}" update -qq
  fi
  mkdir -p "$dir"
  # The newest version first; when a mirror lacks it (a security update's source), the others.
  local version
  for version in "" $(apt-cache "${opts[@]}" showsrc "$pkg" | awk '/^Version:/ { print $2 }'); do
    (cd "$dir" && apt-get "${opts[@]}" source -qq --download-only "$pkg${version:+=$version}" \
      >/dev/null 2>&1) && break
  done
  (cd "$dir" && dpkg-source -x --no-check "$pkg"_*.dsc >/dev/null 2>&1 || true)
}

# source_tree SOURCE-PACKAGE DIR-GLOB: the unpacked source's folder, fetched the first time.
source_tree() {
  local pkg=$1 glob=$2 src
  src=$(ls -d "$deps"/src/$glob 2>/dev/null | head -1 || true)
  if [ -z "$src" ]; then
    apt_source "$pkg" >&2  # only the folder goes to the caller
    src=$(ls -d "$deps"/src/$glob | head -1)
  fi
  echo "${src%/}"
}

# cmake_dep NAME SOURCE-PACKAGE DIR-GLOB [cmake options...]: configure, build and install once.
cmake_dep() {
  local name=$1 pkg=$2 glob=$3
  shift 3
  [ -f "$deps/stamp-$name" ] && return 0
  echo "build-web: building $name from Debian's $pkg source"
  local src
  src=$(source_tree "$pkg" "$glob")
  emcmake cmake -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_C_FLAGS="$web_flags" -DCMAKE_CXX_FLAGS="$web_flags" \
    "$@" >"$deps/build-$name.log" 2>&1
  ninja -C "$deps/build-$name" -j "$jobs" install >>"$deps/build-$name.log" 2>&1 ||
    {
      tail -30 "$deps/build-$name.log"
      exit 1
    }
  touch "$deps/stamp-$name"
}

mkdir -p "$deps/include" "$deps/lib/pkgconfig"
start=$(date +%s)
# SDL's own configuration for emscripten (SDL_config_emscripten.h) instead of its CMake checks,
# which link a test program per check and take minutes. Files whose driver that configuration
# leaves out compile to nothing.
if [ ! -f "$deps/stamp-sdl2" ]; then
  echo "build-web: building sdl2 from Debian's libsdl2 source"
  src=$(source_tree libsdl2 'libsdl2-*/')
  obj=$deps/build-sdl2
  mkdir -p "$obj" "$deps/include/SDL2"
  dirs=(. atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual
    loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
    render/software render/opengles2 sensor sensor/dummy stdlib thread thread/pthread timer
    timer/unix video video/emscripten video/dummy video/yuv2rgb)
  for d in "${dirs[@]}"; do
    [ -d "$src/src/$d" ] && find "$src/src/$d" -maxdepth 1 -name '*.c'
  done | sed 's#/[.]/#/#' | sort >"$obj/sources.txt"
  # One object per source, named after its path, in parallel.
  sed "s#^$src/src/##" "$obj/sources.txt" |
    xargs -P "$jobs" -I{} sh -c 'o="$2/$(echo "$1" | tr / _).o"; emcc $3 -w -I"$4/include" \
      -c "$4/src/$1" -o "$o"' _ {} "$obj" "$web_flags" "$src" >"$deps/build-sdl2.log" 2>&1 ||
    {
      tail -30 "$deps/build-sdl2.log"
      exit 1
    }
  emar rcs "$deps/lib/libSDL2.a" "$obj"/*.o
  cp "$src"/include/*.h "$deps/include/SDL2/"
  cat >"$deps/lib/pkgconfig/sdl2.pc" <<PC
Name: sdl2
Description: SDL2 for emscripten
Version: 2.26.5
Libs: -L$deps/lib -lSDL2
Cflags: -I$deps/include -I$deps/include/SDL2 -D_REENTRANT
PC
  touch "$deps/stamp-sdl2"
fi
# Only the three libraries the physics uses, each from the one file of Bullet's that includes all
# of that library's sources (btBulletCollisionAll.cpp, ...): three compiles instead of 156 and no
# CMake configure (24 s against 101 s on two cores), the same symbols, Bullet's Release flags.
# Their headers are read from the source tree, so nothing else needs installing.
if [ ! -f "$deps/stamp-bullet" ]; then
  echo "build-web: building bullet from Debian's bullet source"
  src=$(source_tree bullet 'bullet-*/')
  mkdir -p "$deps/build-bullet"
  printf '%s\n' BulletCollision BulletDynamics LinearMath | xargs -P "$jobs" -I{} sh -c \
    'em++ $3 -O3 -DNDEBUG -w -I"$2/src" -c "$2/src/bt$1All.cpp" -o "$4/$1.o" && emar rcs "$5/lib$1.a" "$4/$1.o"' \
    _ {} "$src" "$web_flags" "$deps/build-bullet" "$deps/lib" >"$deps/build-bullet.log" 2>&1 || {
    tail -30 "$deps/build-bullet.log"
    exit 1
  }
  cat >"$deps/lib/pkgconfig/bullet.pc" <<PC
Name: bullet
Description: Bullet physics (dynamics, collision, linear math)
Version: 3.24
Libs: -L$deps/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I$src/src
PC
  touch "$deps/stamp-bullet"
fi
if [ ! -f "$deps/stamp-sqlite" ]; then
  echo "build-web: building sqlite from Debian's sqlite3 source"
  src=$(source_tree sqlite3 'sqlite3-*/')
  # The amalgamation is generated from the tree (tclsh); one C file, compiled once.
  mkdir -p "$deps/build-sqlite"
  # The generators (lemon, mkkeywordhash) run here, so this step uses the machine's own compiler.
  if [ ! -f "$deps/build-sqlite/sqlite3.c" ]; then
    (cd "$deps/build-sqlite" && "$src/configure" --disable-tcl --disable-readline \
      --disable-shared >configure.log 2>&1 && make -j "$jobs" sqlite3.c >make.log 2>&1) ||
      {
        tail -30 "$deps/build-sqlite/configure.log" "$deps/build-sqlite/make.log" 2>/dev/null
        exit 1
      }
  fi
  emcc $web_flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$deps/build-sqlite/sqlite3.c" \
    -o "$deps/build-sqlite/sqlite3.o"
  emar rcs "$deps/lib/libsqlite3.a" "$deps/build-sqlite/sqlite3.o"
  cp "$deps/build-sqlite/sqlite3.h" "$deps/include/"
  touch "$deps/stamp-sqlite"
fi
cmake_dep pugixml pugixml 'pugixml-*/' -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF

# c_dep NAME SOURCE-PACKAGE DIR-GLOB LIB PC-LIBS FILE...: the listed C files of the source's top
# folder compiled into lib/libLIB.a, its headers copied; emscripten's frozen cache has neither.
c_dep() {
  local name=$1 pkg=$2 glob=$3 lib=$4 pclibs=$5
  shift 5
  [ -f "$deps/stamp-$name" ] && return 0
  echo "build-web: building $name from Debian's $pkg source"
  local src
  src=$(source_tree "$pkg" "$glob")
  mkdir -p "$deps/build-$name"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'emcc $3 -w -I"$4" -I"$5/include" -c "$4/$1" -o "$2/${1%.c}.o"' _ {} "$deps/build-$name" \
    "$web_flags" "$src" "$deps" >"$deps/build-$name.log" 2>&1 || {
    tail -30 "$deps/build-$name.log"
    exit 1
  }
  emar rcs "$deps/lib/lib$lib.a" "$deps/build-$name"/*.o
  cp "$src"/*.h "$deps/include/"
  printf 'Name: %s\nDescription: %s for emscripten\nVersion: 0\nLibs: -L%s -l%s %s\nCflags: -I%s\n' \
    "$name" "$name" "$deps/lib" "$lib" "$pclibs" "$deps/include" >"$deps/lib/pkgconfig/$name.pc"
  touch "$deps/stamp-$name"
}
c_dep zlib zlib 'zlib-*/' z "" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
  gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
# libpng's configuration is its shipped default (scripts/pnglibconf.h.prebuilt).
if [ ! -f "$deps/stamp-libpng" ]; then
  png_src=$(source_tree libpng1.6 'libpng1.6-*/')
  cp "$png_src/scripts/pnglibconf.h.prebuilt" "$png_src/pnglibconf.h"
fi
c_dep libpng libpng1.6 'libpng1.6-*/' png -lz png.c pngerror.c pngget.c pngmem.c pngpread.c \
  pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c \
  pngwutil.c
echo "build-web: dependencies ready ($(($(date +%s) - start)) s)"
[ "$deps_only" = 1 ] && exit 0

if [ ! -f "$out/game/build.ninja" ] || [ $# -gt 0 ]; then
  emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLANKRUN_WERROR=ON \
    -DPLANKRUN_WEB_DEPS="$deps" "$@" >"$out/configure.log" 2>&1 || {
    tail -40 "$out/configure.log"
    exit 1
  }
fi
set +e
ninja -C "$out/game" -j "$jobs" plankrun | grep -v '^\['
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || exit "$status"
echo "build-web: the page is $out/game/app/plankrun.html (packages, dependencies and game $SECONDS s)"
