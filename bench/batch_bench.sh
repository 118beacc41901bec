#!/usr/bin/env bash
# Batch benchmark: the shared photos copied COPIES times (default 4), each fitted into
# 1600 x 1600 under 300 KB, by quillfen-cli convert with --jobs 1 and --jobs 2, side by side
# with ImageMagick doing the same job one file at a time and with xargs -P 2. Prints the
# wall-clock seconds of each, the time per file (what --jobs is judged by: with two jobs a
# file should take about half the time of one job), and the ratios against ImageMagick one at
# a time. With BASELINE set to another quillfen-cli, that one runs too, in the same run, and
# the ratios of this build against it are printed.
# Usage: [BASELINE=path/to/old/quillfen-cli] bench/batch_bench.sh [BUILD_DIR] [COPIES]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
copies="${2:-4}"
photos="$here/../shared/testdata/photos"
cli="$build/quillfen-cli"
[ -x "$cli" ] || { echo "build quillfen-cli first ($cli)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/home"
for c in $(seq 1 "$copies"); do
  for f in "$photos"/*.jpg; do cp "$f" "$work/in/c${c}_$(basename "$f")"; done
done
count=$(ls "$work/in" | wc -l)

seconds() { local s=$(date +%s.%N); "$@" > /dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }

ours() {  # ours JOBS [CLI]
  rm -rf "$work/out_$1"
  QUILLFEN_HOME="$work/home" "${2:-$cli}" convert "$work"/in/*.jpg --out-dir "$work/out_$1" \
    --resize 1600x1600 --max-kb 300 --jobs "$1" --overwrite
}
magick_one() {
  rm -rf "$work/im1"; mkdir -p "$work/im1"
  for f in "$work"/in/*.jpg; do
    convert "$f" -resize 1600x1600 -define jpeg:extent=300kb "$work/im1/$(basename "$f")"
  done
}
magick_xargs() {
  rm -rf "$work/im2"; mkdir -p "$work/im2"
  ls "$work"/in/*.jpg | xargs -P 2 -I{} sh -c \
    'convert "$1" -resize 1600x1600 -define jpeg:extent=300kb "$2/$(basename "$1")"' _ {} "$work/im2"
}

t1=$(seconds ours 1)
t2=$(seconds ours 2)
if [ -n "${BASELINE:-}" ]; then
  b1=$(seconds ours 1 "$BASELINE")
  b2=$(seconds ours 2 "$BASELINE")
fi
m1=$(seconds magick_one)
m2=$(seconds magick_xargs)
line() {  # line NAME SECONDS
  printf "%-34s %8.2f s  %6.0f ms/file  ratio %.2f\n" "$1" "$2" \
    "$(echo "$2 * 1000 / $count" | bc -l)" "$(echo "$2 / $m1" | bc -l)"
}
echo "files: $count (photos x $copies), 1600x1600, 300 KB; ratios against ImageMagick one at a time"
line "ImageMagick, one at a time" "$m1"
line "ImageMagick, xargs -P 2" "$m2"
line "quillfen-cli convert --jobs 1" "$t1"
line "quillfen-cli convert --jobs 2" "$t2"
printf "per file: jobs 2 / jobs 1 = %.2f; jobs 2 / ImageMagick xargs -P 2 = %.2f\n" \
  "$(echo "$t2 / $t1" | bc -l)" "$(echo "$t2 / $m2" | bc -l)"
if [ -n "${BASELINE:-}" ]; then
  line "baseline convert --jobs 1" "$b1"
  line "baseline convert --jobs 2" "$b2"
  printf "this build / baseline: jobs 1 = %.3f, jobs 2 = %.3f\n" \
    "$(echo "$t1 / $b1" | bc -l)" "$(echo "$t2 / $b2" | bc -l)"
fi
over=$(find "$work/out_2" -name '*.jpg' -size +307200c | wc -l)
echo "outputs above 300 KB: $over (only where quality 10 does not fit)"
