#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the main window: the real-window test
# runs the program on a private Xvfb server, clicks a photo's row, and photographs the window
# with the whole photo in view.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja > /dev/null
cmake --build build --target ui_xwindow_tests
mkdir -p docs
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
QUILLFEN_SHOT_DIR="$shots" QUILLFEN_WINDOW_SHOT="$PWD/docs/screenshot.png" \
  QUILLFEN_XVFB_SCREEN=1024x768x24 \
  tests/ui/xwindow/run_under_xvfb.sh build/tests/ui/ui_xwindow_tests
echo "docs/screenshot.png written"
