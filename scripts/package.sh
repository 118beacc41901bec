#!/usr/bin/env bash
# Builds the Debian package quillfen_VERSION_ARCH.deb from this checkout and leaves it in the
# checkout's top folder: a Release build of the two programs in a build folder of its own
# (default build-package; no tests, no benchmarks), with Debian's hardening flags, installed
# under /usr and packed by CPack. Then: sudo apt install ./quillfen_*.deb
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

bash scripts/bootstrap.sh
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The flags Debian builds its packages with (stack protector, fortify, relro, bind now), less
# the debug information that the package strips anyway.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the preprocessor's flags join the compilers'.
CFLAGS="${CFLAGS//-g /} $CPPFLAGS" CXXFLAGS="${CXXFLAGS//-g /} $CPPFLAGS"
export CFLAGS CXXFLAGS
# The release date in the manual pages and the AppStream entry is the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2> /dev/null || date +%s)
export SOURCE_DATE_EPOCH

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLFEN_TESTS=OFF -DQUILLFEN_BENCH=OFF -DQUILLFEN_SOURCE_LANGUAGE=OFF "${launcher[@]}"
cmake --build "$build"
rm -f "$build"/quillfen_*.deb
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log"; exit 1; }
rm -f quillfen_*.deb
cp "$build"/quillfen_*.deb .
ls quillfen_*.deb
