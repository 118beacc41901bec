#!/usr/bin/env bash
# Installs what the build needs, builds with warnings as errors, and runs every test.
# The fuzz targets get a short run each (QUILLFEN_FUZZ_SECONDS shared among them, default 120;
# the EXIF reader gets at least a minute; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DQUILLFEN_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2

# Every test once more under AddressSanitizer and UBSan, without the desktop program and the
# benchmarks (QUILLFEN_SANITIZE_TESTS=0 skips this). libfontconfig's own lifetime allocations
# are not reported as leaks (scripts/lsan.supp).
if [ "${QUILLFEN_SANITIZE_TESTS:-1}" != 0 ]; then
  cmake -S . -B build-asan -G Ninja -DQUILLFEN_WERROR=ON -DQUILLFEN_SANITIZE=ON \
    -DQUILLFEN_UI=OFF -DQUILLFEN_BENCH=OFF
  cmake --build build-asan
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2
fi

if [ "${QUILLFEN_FUZZ_SECONDS:-120}" != 0 ] && [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
  bash scripts/fuzz.sh "${QUILLFEN_FUZZ_SECONDS:-120}"
fi
