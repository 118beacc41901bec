#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what the desktop needs there: the
# programs, the desktop entry (accepted by desktop-file-validate, naming the program and the
# icon that is installed), the icon in every hicolor size, and what scripts/metadata_check.sh
# checks (AppStream, manual pages, MIME type).
# Usage: install_check.sh BUILD_DIR. Exits 77 (skipped) without desktop-file-validate.
set -euo pipefail
build=$1
if ! command -v desktop-file-validate > /dev/null; then
  echo "skipped: desktop-file-validate not found (scripts/bootstrap.sh installs it)"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
rm -f "$prefix.log"

fail() { echo "FAIL: $*"; exit 1; }
[ -x "$prefix/bin/quillfen" ] || fail "bin/quillfen is missing or not executable"
entry="$prefix/share/applications/quillfen.desktop"
[ -f "$entry" ] || fail "share/applications/quillfen.desktop is missing"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx 'Exec=quillfen %F' "$entry" || fail "the entry does not start quillfen with the files"
grep -qx 'Icon=quillfen' "$entry" || fail "the entry does not name the icon quillfen"
for type in image/jpeg image/png image/bmp image/tiff image/vnd.adobe.photoshop; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the entry does not offer to open $type"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quillfen.png"
  [ -f "$icon" ] || fail "icon ${size}x${size} is missing"
  seen=$(identify -format '%wx%h' "$icon")
  [ "$seen" = "${size}x${size}" ] || fail "icon ${size}x${size} is $seen"
done
[ -f "$prefix/share/quillfen/Language/english.lng" ] || fail "the language files are missing"
[ -x "$prefix/bin/quillfen-cli" ] || fail "bin/quillfen-cli is missing or not executable"
[ -f "$prefix/share/bash-completion/completions/quillfen-cli" ] || fail "the bash completion is missing"
# The AppStream entry, the manual pages and the MIME type of Paint Shop Pro pictures.
status=0
"$(dirname "$0")/../../scripts/metadata_check.sh" "$prefix/share" || status=$?
[ "$status" -eq 0 ] || exit "$status"
echo "installed: both programs, the desktop entry, 8 icon sizes, the language files, the" \
  "manual pages, the completion, the AppStream entry and the MIME type"
