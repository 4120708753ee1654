// The browser build in headless Chromium, for scripts/web-run (web/run.mjs) and the
// browser tests: serves build-web/site at a fixed origin through the driver (no server,
// so a kept profile finds its storage again), bridges the game's output and exit code
// (web/run.html) and reads the dump of a game in the canvas (web/page_bridge_web.cpp).
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const ORIGIN = "http://quietus.localhost";
const mime = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".ttf": "font/ttf", ".json": "application/json",
  ".png": "image/png" };
// Chromium on this kind of machine: software WebGL, and no calls home.
const FLAGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// opts: site, runner (folder holding node_modules/playwright-core), chromium, profile,
// args (the game's command line), files ([{path, text}] put in the page's file system),
// viewport {width, height}, out(stream, text); optionally flags (more Chromium options)
// and init (a function, with initArg, run in the page before its own script). Returns
// {context, page, exited, mainMs}, where exited resolves to main's exit code (a headless
// run) and never for a run in the canvas, and mainMs to the milliseconds main ran,
// timed in the page (what the game itself cost, without the browser's start).
export async function openGame(opts) {
  const require = createRequire(path.resolve(opts.runner, "package.json"));
  const { chromium } = require("playwright-core");
  const site = path.resolve(opts.site);
  const context = await chromium.launchPersistentContext(opts.profile, {
    executablePath: opts.chromium, headless: true, args: [...FLAGS, ...(opts.flags || [])],
    viewport: opts.viewport,
    hasTouch: true,
  });
  await context.route(`${ORIGIN}/**`, async (route) => {
    const urlPath = decodeURIComponent(new URL(route.request().url()).pathname);
    const file = urlPath === "/run.html" ? path.join(here, "run.html")
      : path.normalize(path.join(site, urlPath));
    const inside = file === path.join(here, "run.html") || file.startsWith(site + path.sep);
    if (!inside || !fs.existsSync(file)) return route.fulfill({ status: 404, body: "not found" });
    return route.fulfill({ status: 200, body: fs.readFileSync(file),
      headers: { "content-type": mime[path.extname(file)] || "application/octet-stream" } });
  });
  let finish, timed;
  const exited = new Promise((resolve) => { finish = resolve; });
  const mainMs = new Promise((resolve) => { timed = resolve; });
  await context.exposeFunction("quietusOut", (stream, text) => opts.out(stream, text));
  await context.exposeFunction("quietusExit", (code, ms) => { timed(ms); finish(code); });
  if (opts.init) await context.addInitScript(opts.init, opts.initArg);
  await context.addInitScript((run) => { window.quietusRun = run; },
    { args: opts.args, files: opts.files || [] });
  const page = context.pages()[0] || (await context.newPage());
  page.on("crash", () => { opts.out(2, "web-run: the page crashed"); finish(1); });
  page.on("pageerror", (e) => opts.out(2, `web-run: page error: ${e.message}`));
  await page.goto(`${ORIGIN}/run.html`);
  return { context, page, exited, mainMs };
}

// The state of the game in the canvas as a script's dump prints it, or null before the
// game is up.
export async function dump(page) {
  const text = await page.evaluate(() => {
    if (!window.quietusReady || !Module._quietus_dump) return "";
    const at = Module._quietus_dump();
    const heap = Module.HEAPU8;
    let end = at;
    while (heap[end] !== 0) ++end;
    return new TextDecoder().decode(heap.subarray(at, end));
  });
  return text ? JSON.parse(text) : null;
}
