#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a share of the given seconds,
# seeded from its corpus folder. Fails on a crash, a leak or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUILLFEN_FUZZ=ON \
  -DQUILLFEN_TESTS=OFF -DQUILLFEN_BENCH=OFF -DQUILLFEN_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
cmake --build build-fuzz

targets=(build-fuzz/fuzz/fuzz_*)
[ -e "${targets[0]}" ] || { echo "no fuzz targets"; exit 0; }
share=$(( total / ${#targets[@]} )); [ "$share" -ge 5 ] || share=5
for t in "${targets[@]}"; do
  name=$(basename "$t")
  seeds=()
  while read -r d; do [ -n "$d" ] && seeds+=("$d"); done < <(bash fuzz/seeds.sh "$name")
  work=$(mktemp -d)
  seconds=$share
  # The EXIF reader meets the most untrusted bytes of all: it gets a full minute.
  if [ "$name" = fuzz_exif ] && [ "$seconds" -lt 60 ]; then seconds=60; fi
  echo "fuzzing $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
       -print_final_stats=0 "$work" "${seeds[@]}" > "$work.log" 2>&1 || { tail -50 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzzing: no crash"
