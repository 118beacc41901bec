#!/usr/bin/env bash
# Peak memory of a 10-file and a 1000-file batch of the command line, side by side: a long
# batch must not keep the memory of the pictures it has finished. The 1000 files are links to
# ten generated photos (the file list keeps one row per path), written under counter names.
#
#   bash bench/batch_memory.sh [path/to/quillfen-cli] [size, default 1600x1200]
set -euo pipefail

cli=$(realpath "${1:-build/quillfen-cli}")
size=${2:-1600x1200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLFEN_HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$QUILLFEN_HOME" "$TMPDIR" "$work/src"
for i in $(seq 0 9); do
  convert -seed "$i" -size "$size" plasma:fractal -quality 95 "$work/src/p$i.jpg" 2>/dev/null
done

mkdir -p "$work/links"
for copy in $(seq 100); do
  for i in $(seq 0 9); do ln -s "$work/src/p$i.jpg" "$work/links/c${copy}_$i.jpg"; done
done

peak() {  # peak COPIES: peak resident memory in MB of one run over COPIES x 10 files
  local files=()
  for copy in $(seq "$1"); do files+=("$work"/links/c"${copy}"_*.jpg); done
  rm -rf "$work/out"
  /usr/bin/time -f %M -o "$work/rss" "$cli" convert "${files[@]}" --out-dir "$work/out" \
    --counter 'm_####' --resize 800x600 -j2 >/dev/null 2>"$work/log"
  grep -o '[0-9]* written' "$work/log" >&2
  echo $(($(cat "$work/rss") / 1024))
}

small=$(peak 1)
large=$(peak 100)
echo "peak resident memory: 10 files ${small} MB, 1000 files ${large} MB," \
  "ratio $(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')"
