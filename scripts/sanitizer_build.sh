#!/usr/bin/env bash
# Builds the engine, the command line, the tests and the libFuzzer targets with clang,
# AddressSanitizer and UBSan into the folder given (default build-asan). The engine carries
# the fuzzers' coverage instrumentation, which the tests do not mind.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUILLFEN_WERROR=ON -DQUILLFEN_SANITIZE=ON \
  -DQUILLFEN_FUZZ=ON -DQUILLFEN_UI=OFF -DQUILLFEN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  > /dev/null
cmake --build "$dir"
