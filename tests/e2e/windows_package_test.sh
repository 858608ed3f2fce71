#!/usr/bin/env bash
# The Windows package as a technician installs it, under Wine: unpacked into
# a folder of the Wine prefix, its tolvane.reg imported with Wine's own
# regedit and every value read back, then the demo shift played against the
# unpacked tolvane.exe with the Windows builds of the stand-ins, which must
# show the screens of demo_shift.screens.
#
#   tests/e2e/windows_package_test.sh <zip> <Windows build folder>
#
# Runs in scripts/test-windows's Wine environment (WINEPREFIX and the rest).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$1
build=$2
: "${WINEPREFIX:?WINEPREFIX unset: run from scripts/test-windows}"
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wine=(env LC_ALL=zh_CN.GBK TZ=CST-8 "$wine64")
# The system's registry, not a file standing in for it.
unset TOLVANE_REGISTRY

fail() {
  echo "package test: $*" >&2
  exit 1
}

folder=$WINEPREFIX/drive_c/package-test
windows_folder='C:\package-test'
pids=()
finish() {
  for pid in "${pids[@]+"${pids[@]}"}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${wine[@]}" reg delete 'HKLM\Software\WOW6432Node\orvek' /f >/dev/null 2>&1 || true
}
trap finish EXIT
rm -rf "$folder"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
install=$folder/tolvane
for file in tolvane.exe tolvane.reg README.md; do
  [[ -f "$install/$file" ]] || fail "the package has no tolvane\\$file"
done

# --- the settings key --------------------------------------------------------
"${wine[@]}" regedit /S "$windows_folder\\tolvane\\tolvane.reg" || fail "regedit refused tolvane.reg"
"${wine[@]}" reg query 'HKLM\Software\WOW6432Node\orvek\tymo\tolvane' >"$folder/imported.txt" ||
  fail "no settings key after the import"
python3 - "$install/tolvane.reg" "$folder/imported.txt" <<'PYEOF' || fail "tolvane.reg was not imported whole"
import re, sys
reg, imported = (open(path, encoding="ascii").read() for path in sys.argv[1:])
wanted = dict(re.findall(r'^"([^"]+)"="([^"]*)"\r?$', reg, re.M))
read = {m[0]: m[1] for m in re.findall(r"^ +(\S+) +REG_SZ(?: +(.*?))?\r?$", imported, re.M)}
if not wanted or wanted != read:
    print("in the file:", wanted, "\nin the registry:", read, file=sys.stderr)
    sys.exit(1)
PYEOF

# --- the demo shift ----------------------------------------------------------
# The station software's installation key, and ports of this run's own.
read -r http local_server < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
sed 's/$/\r/' >"$folder/installation.reg" <<REGEOF
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\orvek\\tymo]
"deviceId"="dev-0001"
"isMaster"="true"
"enableWX"="true"
"wxModel"="WX.exe"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\orvek\\tymo\\tolvane]
"httpPort"="$http"
"localServerPort"="$local_server"
REGEOF
"${wine[@]}" regedit /S "$windows_folder\\installation.reg" || fail "regedit refused installation.reg"

for name in WX.exe wxsyx.exe; do cp "$build/bin/station-sim.exe" "$install/$name"; done
cp "$build/bin/localserver-sim.exe" "$build/bin/localserver-shop.json" "$folder/"
cp "$here/../../sim/station/demo-shift.txt" "$folder/"

"${wine[@]}" "$folder/localserver-sim.exe" --port "$local_server" </dev/null \
  >"$folder/localserver.log" 2>&1 &
pids+=($!)
fifo=$folder/station-input
mkfifo "$fifo"
# station-sim shares the proxy's standard streams: its commands go in, the
# screens come out.
"${wine[@]}" "$install/tolvane.exe" <"$fifo" >"$folder/screens.txt" 2>"$folder/debug-output.txt" &
pids+=($!)
exec 3>"$fifo"

service=http://127.0.0.1:$http
for _ in $(seq 300); do
  curl -s -o /dev/null -X POST "$service/openDownloadTool" && break
  sleep 0.2
done
curl -s -f -X POST -H 'Content-Type: application/json' "$service/updateBaseData" \
  -d '{"shopName":"好味道","baseStationModel":"WX","adminToken":"fyke",
       "baseStationList":[{"id":"1","portName":"COM3"},{"id":"2","portName":"COM4"}],
       "orderingMachineList":[{"deviceId":"d1","baseStationId":"1","sn":"001"},
                              {"deviceId":"d2","baseStationId":"2","sn":"002"}]}' \
  >"$folder/export-answer.json" || fail "the control service on port $http did not export"
printf 'source %s\\demo-shift.txt\nquit\n' "$windows_folder" >&3

# The shift is over when the last screen is in.
expected=$(grep -c -E '^R[0-9]\.TXT ' "$here/demo_shift.screens")
for _ in $(seq 600); do
  [[ $(grep -a -c -E '^R[0-9]\.TXT ' "$folder/screens.txt" || true) -ge $expected ]] && break
  sleep 0.2
done
sleep 1
exec 3>&-
"$here/demo_shift_screens.sh" "$here/demo_shift.screens" "$folder/screens.txt"
echo "package test: tolvane.reg imported, the demo shift played"
