#!/usr/bin/env bash
# Installs what the build needs, builds, and renders the sample photos of examples/ into
# out/ on the default settings (a settings folder of its own, so nothing of yours is used).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja > /dev/null
cmake --build build --target quillfen-cli
export QUILLFEN_HOME="$PWD/build/demo-home"
build/quillfen-cli render examples/*.jpg --out-dir out --overwrite
