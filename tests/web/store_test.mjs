// The browser's store when the browser will not keep it:
//  - storage that cannot be opened or written at all (storage blocked, reads refused, a
//    private window's store of no room), played in the canvas: the game still reaches the
//    menu with default progress, tells the player once that nothing will be kept, and
//    plays on (real taps) without telling again;
//  - storage that refuses a commit (its quota is full) at a purchase in the lottery, in a
//    headless script: the purchase is reported as not saved and is not shown as paid (the
//    coins, the weapon and the browser's kept copy stay as they were); once there is room
//    again the same purchase is made and kept.
// The refusals are the browser's own kinds of exception, thrown by localStorage as the
// page sees it (an init script installs them before the page's own script runs).
//
//   node tests/web/store_test.mjs SITE RUNNER CHROMIUM [SHOTS_DIR]
// With SHOTS_DIR, the canvas at the notice is saved there for a person to look at.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { openGame } from "../../web/browser.mjs";
import { check, exitCode, until } from "./web_check.mjs";

const [site, runner, chromium, shots] = process.argv.slice(2);
const W = 540;
const H = 960;
const content = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../content");
// The notices as the game shows them: in its first language, Chinese.
const texts = JSON.parse(fs.readFileSync(path.join(content, "text/zh.json"), "utf8")).texts;
const NOT_KEPT = texts["Toast.NotKept"];
const NOT_STORED = texts["Toast.NotStored"];

// Installed in the page before its script: localStorage as a browser that refuses it
// shows it. `how` is one of the cases below; "quota" refuses setItem only while the test
// says the quota is full (see there).
function refuseStorage(how) {
  const refusal = (name, message) => new DOMException(message, name);
  if (how === "blocked") {
    // Storage switched off: even reaching window.localStorage throws.
    Object.defineProperty(window, "localStorage", {
      configurable: true,
      get() { throw refusal("SecurityError", "Access is denied for this document."); },
    });
  } else if (how === "unreadable") {
    Storage.prototype.getItem = function () { throw refusal("SecurityError", "The operation is insecure."); };
  } else if (how === "private") {
    // A private window of a browser that gives it a store of no room: reads find nothing,
    // every write is refused.
    Storage.prototype.setItem = function () {
      throw refusal("QuotaExceededError", "The quota has been exceeded.");
    };
  } else if (how === "quota") {
    // Full from the run's first dump line to its second; the store's copy as it stands
    // at each dump line goes to window.quietusKept.
    let dumps = 0;
    window.quietusKept = [];
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (dumps === 1) throw refusal("QuotaExceededError", `Setting the value of '${key}' exceeded the quota.`);
      return setItem.call(this, key, value);
    };
    const keptCopy = () => {
      const keys = Object.keys(window.localStorage).filter((k) => k.startsWith("quietus:"));
      return keys.length === 1 ? window.localStorage.getItem(keys[0]) : `${keys.length} items`;
    };
    // The page prints through window.quietusOut (web/run.html), set by the driver.
    let out = window.quietusOut;
    Object.defineProperty(window, "quietusOut", {
      configurable: true,
      set(f) { out = f; },
      get() {
        return (stream, line) => {
          if (stream === 1) {
            window.quietusKept.push(keptCopy());
            ++dumps;
          }
          return out(stream, line);
        };
      },
    });
  }
}

async function open(how, args, files, out = () => {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quietus-store-test-"));
  const game = await openGame({ site, runner, chromium, profile, args, files, out,
    init: refuseStorage, initArg: how, viewport: { width: W, height: H } });
  return { game, close: async () => {
    await game.context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  } };
}

// 1. Storage that cannot be opened: defaults, one notice, and play goes on.
for (const how of ["blocked", "unreadable", "private"]) {
  const errors = [];
  const { game, close } = await open(how, ["--seed", "1"], [], (stream, line) => {
    if (stream === 2) errors.push(line);
  });
  const page = game.page;
  try {
    const seen = [];
    let d = await until(page, (s) => s.screens.includes("Menu") && s.stage !== null, 120, seen);
    if (!check(d && d.screens.includes("Menu"), `${how} storage: the menu shows`)) continue;
    d = await until(page, (s) => s.toasts.includes(NOT_KEPT), 5, seen);
    check(d.toasts.includes(NOT_KEPT), `${how} storage: the menu tells the player (toasts ${JSON.stringify(d.toasts)})`);
    if (shots) await page.locator("#canvas").screenshot({ path: path.join(shots, `store-${how}.png`) });
    check(d.prefs.persisted === false && d.prefs.coin === 0 && d.prefs.RoleData === "1,1,0|1,0,0|0,0,0|0,0,0|",
      `${how} storage: default progress, kept in memory (prefs ${JSON.stringify(d.prefs)})`);
    check(errors.some((e) => e.includes("preferences: cannot use") && e.includes("in memory")),
      `${how} storage: the log says why (${errors.find((e) => e.includes("preferences: cannot use")) || "nothing"})`);
    // The notice goes after its time and does not come back as play goes on.
    d = await until(page, (s) => !s.toasts.includes(NOT_KEPT), 10, seen);
    await page.touchscreen.tap(W / 2, 695);
    d = await until(page, (s) => s.GStat === "OnLucky", 10, seen);
    check(d.GStat === "OnLucky", `${how} storage: a tap on Start plays on (GStat ${d.GStat})`);
    const shown = d.time;
    await until(page, (s) => s.lottery && s.lottery.skip && s.time > shown + 1.5, 10, seen);
    await page.touchscreen.tap(470, 40);
    d = await until(page, (s) => s.GStat === "OnGame" && s.time > shown + 4, 15, seen);
    check(d.GStat === "OnGame", `${how} storage: the skip button starts play (GStat ${d.GStat})`);
    // Stretches of dumps showing the notice: exactly one.
    let stretches = 0;
    seen.forEach((s, i) => {
      if (s.toasts.includes(NOT_KEPT) && !(i > 0 && seen[i - 1].toasts.includes(NOT_KEPT))) ++stretches;
    });
    check(stretches === 1, `${how} storage: the notice shows once over ${seen.length} frames read (${stretches} times)`);
  } finally {
    await close();
  }
}

// 2. A purchase whose commit the browser refuses (quota full), then the same purchase with
// room again, in one headless script: the page fills the quota when the script's first
// dump is printed (the coins are in, the lottery is up) and empties it at the second (the
// refused purchase), and keeps the browser's copy of the store as it stood at each dump.
const buy = [
  { pref: { coin: 1000 } },
  { until: { GStat: "OnMenu", screens: ["Menu"] }, timeout: 10 },
  { click: "Btn_Start" },
  { wait: 2.5 },
  { dump: true },
  { click: "Unlock_0" },
  { wait: 1 },
  { dump: true },
  { wait: 1 },
  { click: "Unlock_0" },
  { wait: 2 },
  { dump: true },
];
const dumps = [];
const { game, close } = await open("quota",
  ["--headless", "--seed", "1", "--script", "/run/buy.jsonl"],
  [{ path: "/run/buy.jsonl", text: buy.map((l) => JSON.stringify(l)).join("\n") + "\n" }],
  (stream, line) => { if (stream === 1) dumps.push(JSON.parse(line)); });
try {
  const code = await game.exited;
  const kept = await game.page.evaluate(() => window.quietusKept);
  if (check(code === 0 && dumps.length === 3, `quota: the script ran (exit ${code}, ${dumps.length} dumps)`)) {
    const [lottery, refused, bought] = dumps;
    check(lottery.GStat === "OnLucky" && lottery.prefs.coin === 1000 && lottery.prefs.persisted,
      `quota: the lottery is up with 1000 coins kept (GStat ${lottery.GStat}, coins ${lottery.prefs.coin})`);
    check(refused.GStat === "OnLucky" && refused.prefs.coin === 1000 && refused.player.weapon === lottery.player.weapon,
      `quota: a refused purchase is not paid (GStat ${refused.GStat}, coins ${refused.prefs.coin}, weapon ${refused.player.weapon})`);
    check(refused.toasts.includes(NOT_STORED), `quota: the player is told (toasts ${JSON.stringify(refused.toasts)})`);
    check(kept[1] === kept[0], "quota: the browser's copy is still the one before the purchase");
    check(bought.GStat === "OnGame" && bought.prefs.coin < 1000 && bought.player.weapon !== lottery.player.weapon,
      `quota: with room again the purchase is made (GStat ${bought.GStat}, coins ${bought.prefs.coin}, weapon ${bought.player.weapon})`);
    check(kept[2] !== kept[1] && !kept[2].endsWith(" items"), "quota: and the browser keeps its copy");
  }
} finally {
  await close();
}
process.exitCode = exitCode();
