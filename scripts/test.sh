#!/usr/bin/env bash
# Installs what the build needs, builds with warnings as errors, runs every test, and builds
# and checks the Debian package (scripts/package_check.sh).
# Then one clang build with AddressSanitizer and UBSan serves twice: every test runs again in
# it (without the desktop program and the benchmarks; QUILLFEN_SANITIZE_TESTS=0 skips that),
# and its fuzz targets get a short run each (QUILLFEN_FUZZ_SECONDS shared among them, default
# 120; the EXIF reader gets at least a minute; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DQUILLFEN_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2
# The Debian package, built apart in Release, checked unpacked (QUILLFEN_PACKAGE_CHECK=0 skips it).
if [ "${QUILLFEN_PACKAGE_CHECK:-1}" != 0 ]; then
  bash scripts/package_check.sh
fi

sanitize=${QUILLFEN_SANITIZE_TESTS:-1}
fuzz_seconds=${QUILLFEN_FUZZ_SECONDS:-120}
if [ "$sanitize" = 0 ] && [ "$fuzz_seconds" = 0 ]; then exit 0; fi

bash scripts/sanitizer_build.sh build-asan
if [ "$sanitize" != 0 ]; then
  # libfontconfig's own lifetime allocations are not reported as leaks (scripts/lsan.supp).
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2
fi
if [ "$fuzz_seconds" != 0 ]; then
  bash scripts/fuzz.sh "$fuzz_seconds" build-asan
fi
