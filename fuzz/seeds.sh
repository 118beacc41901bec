#!/usr/bin/env bash
# Prints the seed folders of a fuzz target, one a line (folders of ../shared/testdata).
data="$(cd "$(dirname "$0")/.." && pwd)/../shared/testdata"
case "$1" in
  fuzz_exif) echo "$data/exif"; echo "$data/orientation" ;;
  *) ;;
esac
