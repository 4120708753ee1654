#!/usr/bin/env bash
# The Debian package, as a player gets it: scripts/package builds it (lintian errors fail),
# then the game plays from an unpacked copy started in another folder, and, when run as
# root (CI), from a real installation: the content check, a scripted run from /tmp and a
# window under Xvfb, after which the package is removed again.
#
#   tests/package/package_test.sh            build, unpack and play; install when root
#   tests/package/package_test.sh --no-install   never install, even as root
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
INSTALL=1
[ "${1:-}" = "--no-install" ] && INSTALL=0

scripts/package
DEB="$(ls -t build/quietus_*_*.deb | head -1)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Enters the first stage and dumps once: the stage must be in place and the hero alive.
SCRIPT="$WORK/enter.jsonl"
cat >"$SCRIPT" <<'JSONL'
{"until": {"screens": ["Menu"]}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 1}
{"dump": true}
JSONL
check_dump() {  # check_dump LABEL < the run's stdout
  python3 -c '
import json, sys
label = sys.argv[1]
lines = [l for l in sys.stdin if l.startswith("{")]
if not lines:
    sys.exit(label + ": no dump line")
d = json.loads(lines[-1])
faults = []
if d.get("stage") != "Level_01_O": faults.append("stage %r" % d.get("stage"))
if "GameHud" not in d.get("screens", []): faults.append("screens %r" % d.get("screens"))
if not d.get("player", {}).get("alive"): faults.append("player %r" % d.get("player"))
if faults:
    sys.exit(label + ": " + "; ".join(faults))
print(label + ": the first stage is in play")
' "$1"
}

echo "package test: unpacked into a temporary root, started from another folder"
UNPACKED="$WORK/root"
dpkg-deb -x "$DEB" "$UNPACKED"
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && "$UNPACKED/usr/games/quietus" --check-content >/dev/null)
(cd "$WORK/elsewhere" &&
  "$UNPACKED/usr/games/quietus" --headless --seed 1 --data-dir "$WORK/data1" --script "$SCRIPT" \
    2>/dev/null) | check_dump "unpacked"

echo "package test: the baked navigation meshes play as meshes built at load"
ls "$UNPACKED/usr/lib/games/quietus/navmesh/"Level_01_O.nav >/dev/null
cp -r "$UNPACKED/usr/share/games/quietus" "$WORK/own-content"
summary_hash() {  # summary_hash DATA_DIR [OPTIONS...]: the bot's summary hash after 120 s
  local data="$1"
  shift
  (cd "$WORK/elsewhere" && "$UNPACKED/usr/games/quietus" --autoplay --headless --seconds 120 \
    --seed 1 --data-dir "$data" "$@" 2>"$data.err") | tail -1 |
    python3 -c 'import json, sys; print(json.loads(sys.stdin.read())["hash"])'
  if grep -q "was refused" "$data.err"; then
    echo "package test: a baked mesh was refused: $(grep 'was refused' "$data.err" | head -1)" >&2
    exit 1
  fi
}
BAKED_HASH="$(summary_hash "$WORK/data-baked")"
BUILT_HASH="$(summary_hash "$WORK/data-built" --content "$WORK/own-content")"
if [ "$BAKED_HASH" != "$BUILT_HASH" ]; then
  echo "package test: baked meshes play to $BAKED_HASH, meshes built at load to $BUILT_HASH" >&2
  exit 1
fi
echo "package test: both play to $BAKED_HASH"

if [ "$INSTALL" -eq 0 ] || [ "$(id -u)" -ne 0 ]; then
  echo "package test: not root, so the package is not installed for real"
  exit 0
fi

echo "package test: installed with apt-get"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$ROOT/$DEB" >/dev/null
remove() { apt-get remove -y -qq quietus >/dev/null || true; rm -rf "$WORK"; }
trap remove EXIT
# A desktop session has /usr/games on its PATH; a root shell need not.
export PATH="$PATH:/usr/games"
[ "$(command -v quietus)" = "/usr/games/quietus" ] || { echo "quietus is not /usr/games/quietus" >&2; exit 1; }
desktop-file-validate /usr/share/applications/quietus.desktop
(cd /tmp && quietus --check-content >/dev/null)
(cd /tmp && quietus --headless --seed 1 --data-dir "$WORK/data2" --script "$SCRIPT" 2>/dev/null) |
  check_dump "installed"
if command -v xvfb-run >/dev/null 2>&1; then
  SHOT="$WORK/window.png"
  (cd /tmp && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    quietus --data-dir "$WORK/data3" --window 540x960 --screenshot "$SHOT" --after 4 >/dev/null 2>&1)
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n": sys.exit("window screenshot: not a PNG")
w, h = struct.unpack(">II", data[16:24])
if (w, h) != (540, 960): sys.exit("window screenshot: %dx%d, not 540x960" % (w, h))
print("installed: the window opened and drew a 540x960 frame")
' "$SHOT"
fi
echo "package test: passed"
