// What the browser tests share: a check that prints its line and counts a failure, and a
// wait for the game's dump to satisfy a test.
import { dump } from "../../web/browser.mjs";

let failures = 0;
// Prints `what`, marked FAILED unless `ok`, and gives `ok` back.
export function check(ok, what) {
  console.log(`web test: ${ok ? "" : "FAILED: "}${what}`);
  if (!ok) failures += 1;
  return ok;
}
// The exit code the checks so far call for.
export function exitCode() {
  return failures > 0 ? 1 : 0;
}

// Waits, frame by frame of the page, for the dump to satisfy `test` (at most `seconds` of
// the page's time); every dump read on the way goes to `seen`.
export async function until(page, test, seconds, seen = []) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const d = await dump(page);
    if (d) seen.push(d);
    if (d && test(d)) return d;
    if (Date.now() > end) return d;
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
}
