#!/usr/bin/env bash
# kill -9 at random moments: 20 rounds over a 40-file batch and 20 over runs that end in a
# settings write. After every kill: no truncated output, no changed source, a settings file
# that reads whole; after the next start (a run into the same folders): no temporary file or
# folder left. Takes a minute or two; not part of ctest.
#
#   bash bench/kill_rounds.sh [path/to/quillfen-cli] [rounds]
set -euo pipefail

cli=$(realpath "${1:-build/quillfen-cli}")
rounds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLFEN_HOME=$work/home TMPDIR=$work/tmp
mkdir -p "$QUILLFEN_HOME" "$TMPDIR" "$work/src" "$work/out"

for i in $(seq -w 1 40); do
  convert -size 640x480 plasma:fractal -quality 95 "$work/src/p$i.jpg" 2>/dev/null
done
(cd "$work/src" && md5sum ./*.jpg >"$work/sources.md5")

failures=0
fail() {
  echo "round $1: $2"
  failures=$((failures + 1))
}

check_after_kill() {
  local round=$1
  (cd "$work/src" && md5sum --quiet -c "$work/sources.md5") || fail "$round" "a source changed"
  for f in "$work"/out/*.jpg; do
    [ -e "$f" ] || continue
    # A complete JPEG ends with its end-of-image marker and decodes without a warning.
    [ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' ')" = ffd9 ] || fail "$round" "truncated $f"
    djpeg "$f" >/dev/null 2>"$work/djpeg.err" && [ ! -s "$work/djpeg.err" ] ||
      fail "$round" "damaged $f"
  done
  if [ -e "$QUILLFEN_HOME/Quillfen.ini" ]; then
    grep -q '^StartCounting=[0-9]*$' "$QUILLFEN_HOME/Quillfen.ini" ||
      fail "$round" "settings file without its counter"
  fi
}

check_after_next_start() {
  local round=$1
  "$cli" convert "$work/src/p01.jpg" --out-dir "$work/out" --counter 'k_####' >/dev/null 2>&1 ||
    fail "$round" "the next start failed"
  local left
  left=$(find "$TMPDIR" "$QUILLFEN_HOME" "$work/out" -mindepth 1 -maxdepth 1 \
    \( -name 'quillfen-*' -o -name '.qf-*' \) | wc -l)
  [ "$left" = 0 ] || fail "$round" "$left temporary files or folders left"
}

kill_at() {  # kill_at DELAY ARGS...: starts a run and kills it after DELAY seconds
  local delay=$1
  shift
  "$cli" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for round in $(seq 1 "$rounds"); do
  delay=$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", r / 32768 * 3 }')
  kill_at "$delay" convert "$work"/src/*.jpg --out-dir "$work/out" --counter 'b_####' -j2
  check_after_kill "batch $round"
  check_after_next_start "batch $round"
done

# Short runs whose end is the settings write; the kill falls in or near it.
for round in $(seq 1 "$rounds"); do
  delay=$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.02 + r / 32768 * 0.3 }')
  kill_at "$delay" convert "$work/src/p02.jpg" --out-dir "$work/out" --counter 's_####'
  check_after_kill "settings $round"
  check_after_next_start "settings $round"
done

echo "$((2 * rounds)) kills, $(ls "$work/out" | wc -l) outputs, $failures failures"
[ "$failures" = 0 ]
