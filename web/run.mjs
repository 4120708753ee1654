// The driver behind scripts/web-run: plays the browser build in headless Chromium and
// prints what `quietus --headless` prints. See scripts/web-run for the options.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { openGame } from "./browser.mjs";

function fail(message, code = 2) {
  process.stderr.write(`web-run: ${message}\n`);
  process.exit(code);
}

// ------------------------------------------------------------------ options
const own = { site: "", runner: "", chromium: "", profile: "", screenshot: "", timeout: 600,
  window: "540x960" };
const game = [];  // passed on to the game's command line
const argv = process.argv.slice(2);
const withValue = { "--site": "site", "--runner": "runner", "--chromium": "chromium",
  "--profile": "profile", "--screenshot": "screenshot", "--timeout": "timeout",
  "--viewport": "window" };
for (let i = 0; i < argv.length; ++i) {
  const a = argv[i];
  if (a in withValue) {
    if (i + 1 >= argv.length) fail(`${a} needs a value`);
    own[withValue[a]] = argv[++i];
  } else {
    game.push(a);
  }
}
own.site = path.resolve(own.site);
const timeoutSeconds = Number(own.timeout);
if (!(timeoutSeconds > 0)) fail(`--timeout needs a positive number of seconds, got ${own.timeout}`);
const viewport = /^(\d+)x(\d+)$/.exec(own.window);
if (!viewport) fail(`--viewport needs WxH, got ${own.window}`);

// The script (and any file the game is told to read) is copied into the page's file
// system under the same name, so the game's messages name it as on the desktop.
const files = [];
for (let i = 0; i + 1 < game.length; ++i) {
  if (game[i] !== "--script") continue;
  const name = game[i + 1];
  if (!fs.existsSync(name) || !fs.statSync(name).isFile()) continue;  // the game says so
  const inPage = path.isAbsolute(name) ? name : "/" + path.normalize(name);
  files.push({ path: inPage, text: fs.readFileSync(name, "utf8") });
}
// A script run without --data-dir plays on a throwaway store; with a kept profile the
// run plays on the page's own store instead (where play in the page keeps its progress),
// so the next run with the profile finds what this one saved.
const PAGE_DATA = "/home/web_user/.local/share/quietus";
const keep = own.profile && !game.includes("--data-dir") ? ["--data-dir", PAGE_DATA] : [];
const args = ["--headless", ...keep, ...game];

// ------------------------------------------------------------------ the browser
const profile = own.profile || fs.mkdtempSync(path.join(os.tmpdir(), "quietus-web-run-"));
const out = (stream, text) => (stream === 1 ? process.stdout : process.stderr).write(text + "\n");
let run;
try {
  run = await openGame({ site: own.site, runner: own.runner, chromium: own.chromium, profile,
    args, files, out, viewport: { width: Number(viewport[1]), height: Number(viewport[2]) } });
} catch (e) {
  fail(`could not start ${own.chromium}: ${e.message.split("\n")[0]}`, 1);
}
let timer;
const timedOut = new Promise((resolve) => {
  timer = setTimeout(() => {
    out(2, `web-run: no exit after ${timeoutSeconds} s`);
    resolve(124);
  }, timeoutSeconds * 1000);
});
let exitCode = await Promise.race([run.exited, timedOut]);
clearTimeout(timer);
if (own.screenshot) {
  try {
    await run.page.locator("#canvas").screenshot({ path: own.screenshot });
  } catch (e) {
    out(2, `web-run: cannot save ${own.screenshot}: ${e.message.split("\n")[0]}`);
    if (exitCode === 0) exitCode = 3;
  }
}
await run.context.close();
if (!own.profile) fs.rmSync(profile, { recursive: true, force: true });
process.exitCode = exitCode;
