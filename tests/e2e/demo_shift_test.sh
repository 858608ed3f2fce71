#!/usr/bin/env bash
# The demo shift as `scripts/run --demo` plays it, with programs built
# already: it must stop by itself with status 0 and show the handheld screens
# of demo_shift.screens.
#
#   tests/e2e/demo_shift_test.sh <folder of tolvane, station-sim, localserver-sim>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
programs=$1

run=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-demo.XXXXXX")
trap 'rm -rf "$run"' EXIT
# Two free ports, so that the machine's usual ones and other runs are left alone.
read -r http local_server < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')

status=0
# Bookings are shown in China's local time, whatever this machine's.
TZ=CST-8 TOLVANE_PROGRAMS=$programs TOLVANE_RUN_DIR=$run/run \
  TOLVANE_HTTP_PORT=$http TOLVANE_LOCAL_SERVER_PORT=$local_server \
  timeout 150 "$here/../../scripts/run" --demo </dev/null >"$run/output.txt" 2>"$run/run.log" ||
  status=$?
if [[ $status != 0 ]]; then
  echo "scripts/run --demo ended with status $status:" >&2
  cat "$run/run.log" >&2
  exit 1
fi
"$here/demo_shift_screens.sh" "$here/demo_shift.screens" "$run/output.txt"
