#!/usr/bin/env bash
# Installs what the build needs, builds, and renders the sample photos of examples/ into
# out/ on the default settings (a settings folder of its own, so nothing of yours is used).
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) it then opens the desktop program with the
# same photos in its list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja > /dev/null
export QUILLFEN_HOME="$PWD/build/demo-home"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build --target quillfen-cli quillfen
else
  cmake --build build --target quillfen-cli
fi
build/quillfen-cli render examples/*.jpg --out-dir out --overwrite
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The program's own default language is German; the demo starts in English.
  mkdir -p "$QUILLFEN_HOME"
  [ -f "$QUILLFEN_HOME/Quillfen.ini" ] || printf '[Main]\nLanguage=english\n' > "$QUILLFEN_HOME/Quillfen.ini"
  echo "Opening the desktop program: click a photo to see it as it will be written."
  build/quillfen examples/*.jpg
fi
