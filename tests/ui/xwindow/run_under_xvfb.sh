#!/usr/bin/env bash
# Runs a command on a private Xvfb server. Exits 77 (the test is reported as skipped) when
# xvfb-run or a tool the real-window test drives the server with is not installed.
set -euo pipefail
for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool not found (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 ${QUILLFEN_XVFB_SCREEN:-1280x900x24}" "$@"
