#!/usr/bin/env bash
# Compares the handheld screens station-sim printed during the demo shift
# with the expected ones: the acknowledgements, the base-station changes and
# the screens, in order; other lines (the station software's start and end,
# which differ between systems) and line ends are left out.
#
#   tests/e2e/demo_shift_screens.sh <expected> <printed>
set -euo pipefail
screens() { tr -d '\r' <"$1" | grep -a -E '^(ack |no-ack |station |R[0-9]\.TXT |\+-|\|)' || true; }
if ! diff -u <(screens "$1") <(screens "$2") >&2; then
  echo "the demo shift's screens differ from $1 (- expected, + printed)" >&2
  exit 1
fi
