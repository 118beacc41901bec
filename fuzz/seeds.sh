#!/usr/bin/env bash
# Prints the seed folders of a fuzz target, one a line (folders of ../shared/testdata).
data="$(cd "$(dirname "$0")/.." && pwd)/../shared/testdata"
case "$1" in
  fuzz_frame) ;;  # settings text: no seed images
  fuzz_text_settings) echo "$(cd "$(dirname "$0")" && pwd)/seeds/text_settings" ;;
  *) ;;
esac
