#!/usr/bin/env bash
# Peak memory of a short and a long batch of the command line, side by side: a long batch
# must not keep the memory of the pictures it has finished. The long batch is the short one
# linked COPIES times (the file list keeps one row per path), written under counter names.
#
#   bash bench/batch_memory.sh [path/to/quillfen-cli] [photo folder]
#
# Without a folder: ten generated 1600x1200 photos, resized to 800x600, 10 against 1000
# files. With a folder (for example the shared test photos): its JPEG files at full size
# with a 300 KB size search, which is what grows the memory of a long run; set COPIES (10 by
# default there) to choose the length.
set -euo pipefail

cli=$(realpath "${1:-build/quillfen-cli}")
folder=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLFEN_HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$QUILLFEN_HOME" "$TMPDIR" "$work/src" "$work/links"
if [ -z "$folder" ]; then
  copies=${COPIES:-100}
  recipe=(--resize 800x600)
  for i in $(seq 0 9); do
    convert -seed "$i" -size 1600x1200 plasma:fractal -quality 95 "$work/src/p$i.jpg" 2>/dev/null
  done
else
  copies=${COPIES:-10}
  recipe=(--max-kb 300)
  for f in "$folder"/*.jpg; do ln -s "$(realpath "$f")" "$work/src/$(basename "$f")"; done
fi
for copy in $(seq "$copies"); do
  for f in "$work"/src/*.jpg; do ln -s "$(realpath "$f")" "$work/links/c${copy}_$(basename "$f")"; done
done

peak() {  # peak COPIES: prints the files written and the peak resident memory in MB
  local files=()
  for copy in $(seq "$1"); do files+=("$work"/links/c"${copy}"_*.jpg); done
  rm -rf "$work/out"
  /usr/bin/time -f %M -o "$work/rss" "$cli" convert "${files[@]}" --out-dir "$work/out" \
    --counter 'm_####' "${recipe[@]}" -j2 >/dev/null 2>"$work/log"
  echo "$(grep -o '[0-9]* written' "$work/log") $(($(cat "$work/rss") / 1024))"
}

read -r short_files _ short < <(peak 1)
read -r long_files _ long < <(peak "$copies")
echo "peak resident memory: $short_files files $short MB, $long_files files $long MB," \
  "ratio $(awk -v a="$long" -v b="$short" 'BEGIN { printf "%.2f", a / b }')"
