#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a user's machine sees it:
# lintian finds no error in it; unpacked with dpkg-deb -x into a temporary root, it holds what
# an installation needs, its desktop files pass their validators (scripts/metadata_check.sh)
# and its completion matches its program (scripts/completion_check.sh); and both programs run
# from that root, far from this checkout: --version, the language files found beside them, a
# render of an examples/ photo with the command line, and a run of the desktop program that
# leaves its settings in the user's configuration folder.
# Usage: scripts/package_check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
bash scripts/package.sh "${1:-build-package}" > /dev/null
debs=(quillfen_*.deb)
deb=$checkout/${debs[0]}

fail() {
  echo "FAIL: $*"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# lintian: no errors. The warnings it prints are shown, and fail nothing.
lintian --fail-on error "$deb" || fail "lintian reports errors in $deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(dpkg-deb -f "$deb" Package)" = quillfen ] || fail "the package is not named quillfen"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section is not graphics"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libjpeg62-turbo libheif1; do
  [[ $depends == *"$library"* ]] || fail "Depends does not name $library: $depends"
done
for file in usr/bin/quillfen usr/bin/quillfen-cli usr/share/applications/quillfen.desktop \
  usr/share/icons/hicolor/256x256/apps/quillfen.png usr/share/quillfen/Language/english.lng \
  usr/share/quillfen/Language/german.lng usr/share/mime/packages/quillfen.xml \
  usr/share/bash-completion/completions/quillfen-cli usr/share/doc/quillfen/copyright \
  usr/share/doc/quillfen/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package holds no /$file"
done
bash scripts/metadata_check.sh "$root/usr/share"
bash scripts/completion_check.sh "$root/usr/bin/quillfen-cli" \
  "$root/usr/share/bash-completion/completions/quillfen-cli"

# The programs run as an ordinary user (root may write anywhere) in an empty environment:
# no display, no settings, nothing of this checkout. An installation on this machine would
# hide language files the unpacked programs fail to find.
[ ! -e /usr/share/quillfen ] ||
  fail "/usr/share/quillfen exists: remove the installed package before this check"
home=$work/home
mkdir -p "$home" "$work/photos"
cp examples/landscape.jpg "$work/photos/"
user=()
if [ "$(id -u)" -eq 0 ]; then
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chown -R nobody:nogroup "$home" "$work/photos"
fi
run() {
  "${user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"
}
version=$(dpkg-deb -f "$deb" Version)
[ "$(run "$root/usr/bin/quillfen-cli" --version)" = "quillfen-cli $version" ] ||
  fail "quillfen-cli --version does not say $version"
[ "$(run "$root/usr/bin/quillfen" --version)" = "quillfen $version" ] ||
  fail "quillfen --version does not say $version (without a display)"
run "$root/usr/bin/quillfen" --help | grep -q '/Auto=1' || fail "quillfen --help shows no usage"

# A stored language is read from the language files beside the programs.
mkdir -p "$home/.config/quillfen"
printf '[Main]\r\nLanguage=german\r\n' > "$home/.config/quillfen/Quillfen.ini"
[ ${#user[@]} -eq 0 ] || chown -R nobody:nogroup "$home"
run "$root/usr/bin/quillfen-cli" --help | grep -q 'Größengrenze' ||
  fail "quillfen-cli does not find its German language file"
rm "$home/.config/quillfen/Quillfen.ini"

run "$root/usr/bin/quillfen-cli" render "$work/photos/landscape.jpg" -o "$work/photos/small.jpg" \
  --resize 800x800 --max-kb 60 || fail "quillfen-cli cannot render an example photo"
size=$(stat -c %s "$work/photos/small.jpg")
[ "$size" -le $((60 * 1024)) ] || fail "the render is $size bytes, above 60 KB"
[ "$(identify -format '%m %[fx:max(w,h)]' "$work/photos/small.jpg")" = "JPEG 800" ] ||
  fail "the render is not an 800-pixel JPEG"

# The desktop program converts a photo by itself (/Auto=1) and closes; its settings go to the
# user's configuration folder, as nothing beside the program may be written.
run QT_QPA_PLATFORM=offscreen timeout 120 "$root/usr/bin/quillfen" "$work/photos/landscape.jpg" \
  /Auto=1 ||
  fail "the desktop program's automatic run failed"
converted=("$work"/photos/*landscape*.jpg)
[ ${#converted[@]} -ge 2 ] || fail "the desktop program wrote no output beside the photo"
[ -f "$home/.config/quillfen/Quillfen.ini" ] ||
  fail "the desktop program kept no settings in ~/.config/quillfen"
[ -z "$(find "$root" -newer "$deb" -type f)" ] || fail "a program wrote into its own folders"
echo "package: $(basename "$deb") builds, passes lintian and its validators, and runs unpacked"
