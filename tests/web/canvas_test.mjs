// The browser build played in the canvas as a phone's player would: the menu drawn in
// a 540x960 view shows its colours, a tap on Start starts the game, a tap on the
// lottery's skip button leaves it, and a finger dragged over the view walks the hero.
// Taps and drags are real touch events sent to the page; what they did is read from the
// game's dump (web/page_bridge_web.cpp).
//
//   node tests/web/canvas_test.mjs SITE RUNNER CHROMIUM
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { openGame } from "../../web/browser.mjs";
import { check, exitCode, until } from "./web_check.mjs";

const [site, runner, chromium] = process.argv.slice(2);
const W = 540;
const H = 960;

// The RGB of pixel (x, y) of an 8-bit RGB or RGBA PNG, as Chromium saves them.
function pixel(png, x, y) {
  const width = png.readUInt32BE(16);
  const channels = { 2: 3, 6: 4 }[png[25]];
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const len = png.readUInt32BE(at);
    if (png.toString("ascii", at + 4, at + 8) === "IDAT") chunks.push(png.subarray(at + 8, at + 8 + len));
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = [];
  for (let r = 0; r <= y; ++r) {
    const filter = raw[r * (stride + 1)];
    const line = Buffer.from(raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1)));
    const up = r > 0 ? rows[r - 1] : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
    rows.push(line);
  }
  return [...rows[y].subarray(x * channels, x * channels + 3)];
}
const near = (got, want) => got.every((v, i) => Math.abs(v - want[i]) <= 40);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quietus-canvas-test-"));
const game = await openGame({ site, runner, chromium, profile, args: ["--seed", "1"],
  viewport: { width: W, height: H }, out: () => {} });
const page = game.page;
try {
  let d = await until(page, (s) => s.screens.includes("Menu") && s.stage !== null, 120);
  if (check(d && d.screens.includes("Menu"), "the menu shows in the canvas")) {
    const shot = path.join(profile, "menu.png");
    await page.locator("#canvas").screenshot({ path: shot });
    const png = fs.readFileSync(shot);
    // The start button's orange, the weapon button's blue, the dark top-left wallet.
    const start = pixel(png, 150, 695);
    const weapon = pixel(png, 70, 805);
    check(near(start, [240, 140, 30]) && near(weapon, [60, 95, 165]),
      `the menu's colours: start button ${start}, weapon button ${weapon}`);

    await page.touchscreen.tap(W / 2, 695);
    d = await until(page, (s) => s.GStat !== "OnMenu", 10);
    check(d && d.GStat === "OnLucky", `a tap on Start opens the lottery (GStat ${d && d.GStat})`);
    // The lottery grows in over its first second: tap once it stands still.
    const shown = d.time;
    await until(page, (s) => s.lottery && s.lottery.skip && s.time > shown + 1.5, 10);
    await page.touchscreen.tap(470, 40);
    d = await until(page, (s) => s.GStat === "OnGame", 10);
    check(d && d.GStat === "OnGame", `a tap on the skip button starts play (GStat ${d && d.GStat})`);

    const from = d.player.position;
    const cdp = await game.context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    await touch("touchStart", 270, 760);
    for (let i = 1; i <= 5; ++i) await touch("touchMove", 270 + 16 * i, 760);
    d = await until(page, (s) => Math.hypot(s.player.position[0] - from[0],
      s.player.position[2] - from[2]) > 1, 10);
    await touch("touchEnd", 0, 0);
    const to = d.player.position;
    check(Math.hypot(to[0] - from[0], to[2] - from[2]) > 1,
      `a finger dragged to the right walks the hero (${from} -> ${to})`);
  }
} finally {
  await game.context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exitCode = exitCode();
