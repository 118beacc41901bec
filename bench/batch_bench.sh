#!/usr/bin/env bash
# Batch benchmark: the shared photos copied COPIES times (default 4), each fitted into
# 1600 x 1600 under 300 KB, by quillfen-cli convert with --jobs 1 and --jobs 2, side by side
# with ImageMagick doing the same job one file at a time and with xargs -P 2. Prints the
# wall-clock seconds of each and the ratios against ImageMagick one at a time.
# Usage: bench/batch_bench.sh [BUILD_DIR] [COPIES]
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

ours() {
  rm -rf "$work/out_$1"
  QUILLFEN_HOME="$work/home" "$cli" convert "$work"/in/*.jpg --out-dir "$work/out_$1" \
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
m1=$(seconds magick_one)
m2=$(seconds magick_xargs)
echo "files: $count (photos x $copies), 1600x1600, 300 KB"
printf "%-34s %8.2f s  ratio %.2f\n" "ImageMagick, one at a time" "$m1" 1
printf "%-34s %8.2f s  ratio %.2f\n" "ImageMagick, xargs -P 2" "$m2" "$(echo "$m2 / $m1" | bc -l)"
printf "%-34s %8.2f s  ratio %.2f\n" "quillfen-cli convert --jobs 1" "$t1" "$(echo "$t1 / $m1" | bc -l)"
printf "%-34s %8.2f s  ratio %.2f\n" "quillfen-cli convert --jobs 2" "$t2" "$(echo "$t2 / $m1" | bc -l)"
printf "jobs 2 / jobs 1 = %.2f; jobs 2 / ImageMagick xargs -P 2 = %.2f\n" \
  "$(echo "$t2 / $t1" | bc -l)" "$(echo "$t2 / $m2" | bc -l)"
over=$(find "$work/out_2" -name '*.jpg' -size +307200c | wc -l)
echo "outputs above 300 KB: $over (only where quality 10 does not fit)"
