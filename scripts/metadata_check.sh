#!/usr/bin/env bash
# Checks what an installation tells the desktop about Quillfen, in its share folder: the
# AppStream entry (appstreamcli validate --no-net; its MIME types are the desktop entry's),
# the desktop entry (desktop-file-validate), the manual pages (man renders them without a
# warning) and the MIME type of Paint Shop Pro pictures (a private MIME database made of
# shared-mime-info's types and ours knows such a picture by its name and by its first bytes).
# Usage: metadata_check.sh SHARE_DIR. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
share=$1
for tool in appstreamcli desktop-file-validate man update-mime-database gio; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool not found (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done
fail() {
  echo "FAIL: $*"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

entry=$share/applications/quillfen.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -q '^MimeType=.*image/x-psp;' "$entry" || fail "the desktop entry does not open Paint Shop Pro pictures"

metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one metainfo file in $share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli rejects ${metainfo[0]}"
grep -q '<launchable type="desktop-id">quillfen.desktop</launchable>' "${metainfo[0]}" ||
  fail "the AppStream entry does not launch quillfen.desktop"
opens=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d' | LC_ALL=C sort)
listed=$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "${metainfo[0]}" | LC_ALL=C sort)
[ "$opens" = "$listed" ] || fail "the AppStream entry's MIME types differ from the desktop entry's"
[ "$(grep -c '<screenshot' "${metainfo[0]}")" -ge 1 ] || fail "the AppStream entry has no screenshot"

for page in man1/quillfen.1.gz man1/quillfen-cli.1.gz de/man1/quillfen.1.gz de/man1/quillfen-cli.1.gz; do
  file=$share/man/$page
  [ -f "$file" ] || fail "$page is missing"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 > "$work/page.txt") ||
    fail "man cannot render $page: $warnings"
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  name=$(basename "$page" .1.gz)
  grep -q "^NAME\|^BEZEICHNUNG" "$work/page.txt" && grep -q "^ *$name  *- " "$work/page.txt" ||
    fail "$page does not render a NAME section for $name"
done

mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/quillfen.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2> "$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
printf 'Paint Shop Pro Image File\n\032\0\0\0\0\0\5\0' > "$work/picture.PSPIMAGE"
cp "$work/picture.PSPIMAGE" "$work/picture.psp"
cp "$work/picture.PSPIMAGE" "$work/picture"
for file in picture.PSPIMAGE picture.psp picture; do
  type=$(XDG_DATA_DIRS=$work XDG_DATA_HOME=$work/none gio info -a standard::content-type "$work/$file" |
    sed -n 's/.*standard::content-type: //p')
  [ "$type" = image/x-psp ] || fail "$file is $type, not image/x-psp"
done
echo "metadata: desktop entry, AppStream entry, 4 manual pages and the PSP MIME type as expected"
