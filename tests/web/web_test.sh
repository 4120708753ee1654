#!/usr/bin/env bash
# The browser build in headless Chromium (scripts/web-run) against the native build:
# the bot's whole game and a long script give the same lines, errors the same messages
# and exit codes, saved progress outlives the run in a kept profile, in the canvas the
# menu shows its colours and taps and a drag do what they do on a phone, and a store the
# browser will not keep loses nothing it showed as kept.
#
#   tests/web/web_test.sh       needs build-web/site (scripts/web) and build/quietus
#
# BUILD_DIR names the native build (default build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
NATIVE="${BUILD_DIR:-build}/quietus"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
failures=0
failed() {
  echo "web test: FAILED: $*" >&2
  failures=$((failures + 1))
}
passed() { echo "web test: $*"; }

# Runs both builds with the same game options; fills $WORK/{native,web}.{out,err,rc}.
# The native run gets a fresh data folder, the browser run a fresh profile.
both() {
  rm -rf "$WORK/native-data"
  set +e
  "$NATIVE" --headless --data-dir "$WORK/native-data" "$@" >"$WORK/native.out" 2>"$WORK/native.err"
  echo $? >"$WORK/native.rc"
  scripts/web-run "$@" >"$WORK/web.out" 2>"$WORK/web.err"
  echo $? >"$WORK/web.rc"
  set -e
}
same() {  # same LABEL STREAM...
  local label="$1"
  shift
  for s in "$@"; do
    if ! cmp -s "$WORK/native.$s" "$WORK/web.$s"; then
      failed "$label: the browser's $s differs from the native one's:"
      diff "$WORK/native.$s" "$WORK/web.$s" | head -n 8 | cut -c 1-300 >&2
      return 1
    fi
  done
}

# 1. The bot's whole game (the golden playthrough's run: seed 1, from boot to the last
# boss) ends on the same line in both, and on the hash tests/golden/playthrough.json
# records for it. The two builds link different C libraries; the game's own sines and
# powers (engine/core/portable_math.h) are what keeps them on one path for the whole run.
golden_hash="$(python3 -c 'import json; print(json.load(open("tests/golden/playthrough.json"))["summary"]["hash"])')"
both --autoplay --seconds 900 --seed 1
if same "the bot's game" out rc; then
  web_hash="$(python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).read().splitlines()[-1])["hash"])' "$WORK/web.out")"
  if [ "$web_hash" = "$golden_hash" ]; then
    passed "the bot's whole game in the browser ends on the native line and the golden hash $web_hash"
  else
    failed "the bot's whole game ends on hash $web_hash in both builds, the golden playthrough records $golden_hash"
  fi
fi

# 2. A long script, dump for dump.
both --seed 1 --script tests/scripts/compiler_parity.jsonl
if same "the long script" out rc; then
  if [ "$(cat "$WORK/web.rc")" = 0 ] && [ -s "$WORK/web.out" ]; then
    passed "the long script: $(wc -l <"$WORK/web.out") dumps equal"
  else
    failed "the long script exited $(cat "$WORK/web.rc") with $(wc -l <"$WORK/web.out") dumps"
  fi
fi

# 3. Refusals: the same message on stderr and the same exit code.
printf '{"wait": 1}\n{"jump": true}\n' >"$WORK/bad.jsonl"
printf '{"screenshot": "x.png"}\n' >"$WORK/shot.jsonl"
printf '{"until": {"GStat": "Nowhere"}, "timeout": 1}\n' >"$WORK/late.jsonl"
for case in "an unknown command|--script $WORK/bad.jsonl" \
  "a screenshot headless|--script $WORK/shot.jsonl" \
  "an until that times out|--script $WORK/late.jsonl" \
  "a missing script|--script $WORK/none.jsonl" \
  "a bad seed|--seed x" \
  "a seed past 64 bits (a caught exception)|--seed 99999999999999999999999"; do
  label="${case%%|*}"
  read -r -a opts <<<"${case#*|}"
  both "${opts[@]}"
  if same "$label" out rc && same "$label" err; then
    passed "$label: exit $(cat "$WORK/web.rc") and the same message in both"
  fi
  [ "$(cat "$WORK/native.rc")" != 0 ] || failed "$label: the native run did not fail"
done

# 4. A purchase in one run is there in the next run with the same profile, and not in a
# run with another profile.
cat >"$WORK/buy.jsonl" <<'JSONL'
{"pref": {"coin": 1000}}
{"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 2.5}
{"click": "Unlock_0"}
{"wait": 4}
{"dump": true}
JSONL
cat >"$WORK/look.jsonl" <<'JSONL'
{"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"dump": true}
JSONL
coin() { python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).read().splitlines()[-1])["prefs"]["coin"])' "$1"; }
scripts/web-run --profile "$WORK/profile" --seed 1 --script "$WORK/buy.jsonl" >"$WORK/buy.out" 2>"$WORK/buy.err" || true
scripts/web-run --profile "$WORK/profile" --seed 1 --script "$WORK/look.jsonl" >"$WORK/look.out" 2>"$WORK/look.err" || true
scripts/web-run --profile "$WORK/other" --seed 1 --script "$WORK/look.jsonl" >"$WORK/other.out" 2>"$WORK/other.err" || true
if [ -s "$WORK/buy.out" ] && [ -s "$WORK/look.out" ] && [ -s "$WORK/other.out" ]; then
  bought="$(coin "$WORK/buy.out")"
  kept="$(coin "$WORK/look.out")"
  fresh="$(coin "$WORK/other.out")"
  if [ "$bought" -lt 1000 ] && [ "$kept" = "$bought" ] && [ "$fresh" = 0 ]; then
    passed "a purchase (1000 -> $bought coins) is kept in its profile and only there"
  else
    failed "coins after the purchase $bought, next run with the profile $kept, another profile $fresh"
  fi
else
  failed "a saved-progress run printed nothing:"
  tail -n 5 "$WORK/buy.err" "$WORK/look.err" "$WORK/other.err" >&2
fi

# 5. Play in the canvas: the menu's colours, a tap on Start and on the lottery's skip
# button, a finger's drag that walks the hero (tests/web/canvas_test.mjs).
if ! node tests/web/canvas_test.mjs "${QUIETUS_WEB_SITE:-build-web/site}" \
  "${QUIETUS_WEB_RUNNER:-build-web/runner}" "${QUIETUS_CHROMIUM:-$(command -v chromium)}"; then
  failures=$((failures + 1))
fi

# 6. A browser that will not keep the store: storage that cannot be opened plays on with
# defaults and one notice; a purchase whose commit is refused is not paid
# (tests/web/store_test.mjs).
if ! node tests/web/store_test.mjs "${QUIETUS_WEB_SITE:-build-web/site}" \
  "${QUIETUS_WEB_RUNNER:-build-web/runner}" "${QUIETUS_CHROMIUM:-$(command -v chromium)}"; then
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "web test: $failures failed" >&2
  exit 1
fi
echo "web test: all passed"
