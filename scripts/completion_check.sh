#!/usr/bin/env bash
# Checks the bash completion of quillfen-cli: it is driven as bash drives it on Tab (the words
# split where readline splits them), and its lists of flags and of the enumerated flags' values
# are compared with what the program's own help declares, so that a flag added to the program
# and not to the completion fails here.
# Usage: completion_check.sh QUILLFEN_CLI COMPLETION_FILE. Exits 77 (skipped) without the
# bash-completion package.
set -uo pipefail
cli=$(realpath "$1")
completion=$(realpath "$2")
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  echo "skipped: $helpers not found (scripts/bootstrap.sh installs bash-completion)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$completion"
# Outside a real completion compopt has nothing to change.
compopt() { :; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Prints the candidates for the command line $1 with the cursor at its end, sorted, one a line.
candidates() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  # Readline's split: at blanks, and "=" as a word of its own.
  local spaced=${line//=/ = }
  read -ra COMP_WORDS <<< "$spaced"
  [[ $line == *" " || $line == *"=" ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quillfen_cli quillfen-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local line=$1 want=$2 got
  got=$(candidates "$line")
  [ "$got" = "$want" ] || fail "'$line<Tab>' offers '$got', expected '$want'"
}

mkdir -p "$work/photos/sub" "$work/settings"
touch "$work/photos/a.jpg" "$work/photos/b.PSPIMAGE" "$work/photos/c.heic" "$work/photos/notes.txt" \
  "$work/photos/run.csv" "$work/settings/Quillfen.ini" "$work/settings/web.ini"
cd "$work/photos" || exit 1
export QUILLFEN_HOME=$work/settings

expect "quillfen-cli " "convert render"
expect "quillfen-cli --v" "--version"
expect "quillfen-cli render --col" "--colours"
expect "quillfen-cli render --colours " "drop keep sRGB"
expect "quillfen-cli convert --codec " "internal library"
expect "quillfen-cli convert --codec l" "library"
expect "quillfen-cli convert --colours=k" "keep"
expect "quillfen-cli convert --ski" "--skip-existing"
expect "quillfen-cli render --ski" ""
expect "quillfen-cli render --jobs " ""
expect "quillfen-cli convert --jobs 2 --dry" "--dry-run"
expect "quillfen-cli --out-dir render " "convert render"
expect "quillfen-cli render " "a.jpg b.PSPIMAGE c.heic sub"
expect "quillfen-cli convert a.jpg --out-dir " "sub"
expect "quillfen-cli render a.jpg -o " "a.jpg sub"
expect "quillfen-cli convert a.jpg --report " "run.csv sub"
expect "quillfen-cli convert a.jpg /Ini=" "Quillfen.ini web.ini"
expect "quillfen-cli convert a.jpg /Ini=w" "web.ini"
expect "quillfen-cli convert a.jpg /I" "/Ini="

# The flags and values against the program's help (its language does not matter: the flags
# and the values are the same in every language).
help_flags() {
  "$cli" "$@" --help 2>&1 | sed -nE 's/^  (-[a-z],)?(--[a-z][a-z-]*).*/\1 \2/p' | tr ', ' '\n\n' |
    sed '/^$/d' | LC_ALL=C sort -u
}
listed_flags() {
  printf '%s\n' $* | LC_ALL=C sort -u
}
export QUILLFEN_HOME=$work/empty
for command in render convert; do
  var=_quillfen_cli_${command}_flags
  want=$(listed_flags "${!var}" "$_quillfen_cli_recipe_flags")
  got=$(help_flags "$command")
  [ -n "$got" ] || fail "quillfen-cli $command --help lists no flags"
  [ "$got" = "$want" ] || fail "the completion's flags of $command differ from its help:
$(diff <(echo "$want") <(echo "$got"))"
done
got=$(help_flags)
want=$(listed_flags "$_quillfen_cli_general_flags")
[ "$got" = "$want" ] || fail "the completion's general flags differ from the help:
$(diff <(echo "$want") <(echo "$got"))"
# Every flag the help shows with a set of values ("--codec TEXT:{library,internal}") offers
# exactly those values.
enumerated=0
while read -r flag values; do
  enumerated=$((enumerated + 1))
  want=$(echo "$values" | tr ',' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  got=$(_quillfen_cli_values "$flag" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "$flag completes to '$got', its help says '$want'"
done < <("$cli" render --help 2>&1 | sed -nE 's/^ *(--[a-z-]+) [A-Z]+:\{([^}]*)\}.*/\1 \2/p')
[ "$enumerated" -ge 2 ] || fail "the help shows $enumerated flags with a set of values, expected --codec and --colours"

if [ "$failures" -ne 0 ]; then
  echo "$failures completion check(s) failed"
  exit 1
fi
echo "bash completion of quillfen-cli: commands, flags, values, files and /Ini= as expected"
