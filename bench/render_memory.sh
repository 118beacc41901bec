#!/usr/bin/env bash
# Peak memory of one render: quillfen-cli converting a single photo (by default the largest
# of the shared photos, 22 MP) into 1600 x 1600 under 300 KB, against the size of its 32-bit
# picture. The goal is a peak of at most 1.5 x the picture + 64 MB.
# Usage: bench/render_memory.sh [path/to/quillfen-cli] [photo] [extra convert options...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cli=$(realpath "${1:-$here/build/quillfen-cli}")
photo=$(realpath "${2:-$here/../shared/testdata/photos/mei_Issue_266.jpg}")
shift $(( $# < 2 ? $# : 2 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/out"
read -r w h < <(identify -format "%w %h\n" "$photo" 2>/dev/null | head -1)
picture_kb=$(( w * h * 4 / 1024 ))
peak_kb=$(QUILLFEN_HOME="$work/home" /usr/bin/time -f "%M" "$cli" convert "$photo" \
  --out-dir "$work/out" --resize 1600x1600 --max-kb 300 --jobs 1 --overwrite "$@" 2>&1 >/dev/null |
  tail -1)
echo "$(basename "$photo"): ${w}x${h}, 32-bit picture $((picture_kb / 1024)) MB"
goal_kb=$(( picture_kb * 3 / 2 + 65536 ))
echo "peak memory $((peak_kb / 1024)) MB = $(echo "scale=2; $peak_kb / $picture_kb" | bc) x the picture;" \
  "goal: at most 1.5 x + 64 MB = $((goal_kb / 1024)) MB"
