#!/usr/bin/env bash
# Runs each libFuzzer target for a share of the given seconds, seeded from its corpus folder.
# Fails on a crash, a leak or a sanitizer report. The targets come from the sanitizer build in
# the folder given as the second argument (default build-asan), which is built first.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}
dir=${2:-build-asan}
bash scripts/sanitizer_build.sh "$dir"

targets=("$dir"/fuzz/fuzz_*)
[ -e "${targets[0]}" ] || { echo "no fuzz targets"; exit 0; }
share=$(( total / ${#targets[@]} )); [ "$share" -ge 5 ] || share=5
for t in "${targets[@]}"; do
  name=$(basename "$t")
  seeds=()
  # A clone without ../shared/testdata fuzzes from the seeds it has (or none).
  while read -r d; do if [ -d "$d" ]; then seeds+=("$d"); fi; done < <(bash fuzz/seeds.sh "$name")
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
