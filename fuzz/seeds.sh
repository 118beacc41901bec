#!/usr/bin/env bash
# Prints the seed folders of a fuzz target, one a line (folders of ../shared/testdata).
data="$(cd "$(dirname "$0")/.." && pwd)/../shared/testdata"
case "$1" in
  fuzz_exif) echo "$data/exif"; echo "$data/orientation"; echo "$data/tiff" ;;
  fuzz_bmp) echo "$data/bmp/g"; echo "$data/bmp/q"; echo "$data/bmp/b" ;;
  fuzz_psd) echo "$data/psd" ;;
  fuzz_psp) echo "$data/psp" ;;
  fuzz_png_tiff) echo "$data/png"; echo "$data/tiff"; echo "$data/exif" ;;
  fuzz_jpeg_codec) echo "$data/exif"; echo "$data/corrupt" ;;
  fuzz_modern) for d in heic avif webp jxl damaged; do echo "$data/modern/$d"; done ;;
  fuzz_icc) echo "$data/modern/icc" ;;
  fuzz_language) (cd "$(dirname "$0")/../Language" && pwd) ;;
  fuzz_frame) ;;  # settings text: no seed images
  fuzz_text_settings) echo "$(cd "$(dirname "$0")" && pwd)/seeds/text_settings" ;;
  *) ;;
esac
