#!/usr/bin/env bash
# Prints the seed folders of a fuzz target, one a line (folders of ../shared/testdata).
data="$(cd "$(dirname "$0")/.." && pwd)/../shared/testdata"
# Small files of our own beside the shared ones: TIFF of every sample depth and format,
# Photoshop files with layers, with and without a real merged image.
own="$(cd "$(dirname "$0")" && pwd)/seeds"
case "$1" in
  fuzz_exif) echo "$data/exif"; echo "$data/orientation"; echo "$data/tiff" ;;
  fuzz_bmp) echo "$data/bmp/g"; echo "$data/bmp/q"; echo "$data/bmp/b" ;;
  fuzz_psd) echo "$data/psd"; echo "$own/fuzz_psd" ;;
  fuzz_psp) echo "$data/psp" ;;
  fuzz_png_tiff) echo "$data/png"; echo "$data/tiff"; echo "$data/exif"; echo "$own/fuzz_png_tiff" ;;
  fuzz_jpeg_codec) echo "$data/exif"; echo "$data/corrupt" ;;
  fuzz_modern) for d in heic avif webp jxl damaged; do echo "$data/modern/$d"; done ;;
  fuzz_icc) echo "$data/modern/icc" ;;
  fuzz_language) (cd "$(dirname "$0")/../Language" && pwd) ;;
  fuzz_frame) ;;  # settings text: no seed images
  fuzz_text_settings) echo "$own/text_settings" ;;
  *) ;;
esac
