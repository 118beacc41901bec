#!/usr/bin/env bash
# Installs every Debian package Quillfen needs to build, test, fuzz, benchmark and package.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  # engine libraries
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  fonts-noto-color-emoji
  # colour profiles: Lab pictures and profiled sources to sRGB
  liblcms2-dev
  # HEIF/HEIC and AVIF (libheif with its HEVC and AV1 decoders), WebP, JPEG XL
  libheif-dev libheif1 libde265-0 libdav1d6 libwebp-dev libjxl-dev
  # command line
  libcli11-dev
  # desktop program
  qt6-base-dev libgl-dev desktop-file-utils hicolor-icon-theme
  # Qt's own dialogs and buttons in the program's language
  qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # test oracles (tests and benchmarks only)
  imagemagick libimage-exiftool-perl libjpeg-turbo-progs bc python3
  libheif-examples webp libjxl-tools libavif-bin liblcms2-utils
  # the desktop program's real-window tests
  xvfb xauth xdotool
  # the Debian package and its checks: CPack's dependency search, lintian, the validators of
  # the AppStream and desktop entries, manual pages, the MIME database, the bash completion
  dpkg-dev file lintian appstream shared-mime-info libglib2.0-bin man-db groff-base
  bash-completion
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
