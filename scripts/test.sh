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

if [ "${QUILLFEN_FUZZ_SECONDS:-120}" != 0 ] && [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
  bash scripts/fuzz.sh "${QUILLFEN_FUZZ_SECONDS:-120}"
fi
