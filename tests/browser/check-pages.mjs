// Opens a replay page and a balance report in the system's headless Chromium and checks
// what a person would see: no console errors, the timeline moves the markers, every plot
// has its points; screenshots go to the output folder.
//
// usage: node check-pages.mjs PINEHUNT OUTDIR
// Exit codes: 0 passed, 1 failed, 77 skipped (no Chromium on PATH).

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const SKIP = 77;
const [pinehunt, outDir] = process.argv.slice(2);
if (!pinehunt || !outDir) {
  console.error("usage: node check-pages.mjs PINEHUNT OUTDIR");
  process.exit(2);
}

function onPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

const browserPath = onPath(["chromium", "chromium-browser"]);
if (!browserPath) {
  console.log("SKIPPED: no chromium on PATH (scripts/install-deps.sh installs it)");
  process.exit(SKIP);
}
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  console.error("playwright-core is missing: run scripts/install-deps.sh (npm ci in tests/browser)");
  process.exit(1);
}

fs.mkdirSync(outDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "pinehunt-pages-"));
const replayFile = path.join(outDir, "replay.html");
const balanceDir = path.join(outDir, "balance");
const run = (args) => execFileSync(pinehunt, args, { stdio: ["ignore", "ignore", "inherit"] });
run(["simulate", "--players", "2", "--minutes", "2", "--seed", "4", "--data-dir",
  path.join(work, "data"), "--replay", replayFile]);
run(["balance", "--matches", "2", "--players", "2", "--minutes", "1", "--mode", "coop,single",
  "--jobs", "2", "--out", balanceDir]);

const failures = [];
const check = (ok, what) => {
  console.log((ok ? "ok    " : "FAILED ") + what);
  if (!ok) failures.push(what);
};

const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const profile = fs.mkdtempSync(path.join(work, "profile-"));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, headless: true, args, viewport: { width: 1300, height: 1100 },
});
try {
  const open = async (file) => {
    const page = await browser.newPage();
    const errors = [];
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    // Nothing may leave the machine: the pages are self-contained.
    const requests = [];
    page.on("request", (r) => { if (!r.url().startsWith("file:")) requests.push(r.url()); });
    await page.goto(pathToFileURL(file).href);
    await page.waitForSelector("body[data-ready='1']", { timeout: 15000 });
    return { page, errors, requests };
  };

  // --- The replay --------------------------------------------------------------------
  const replay = await open(replayFile);
  const p = replay.page;
  const start = await p.evaluate(() => window.replay.state());
  check(start.tracks > 2 && start.things > 0, `the replay shows tracks (${start.tracks}) and things (${start.things})`);
  const live = () => p.evaluate(() => document.getElementById("live").toDataURL());
  const before = await live();
  // Move the timeline as a person drags it.
  await p.evaluate((t) => {
    const range = document.getElementById("timeline");
    range.value = String(t);
    range.dispatchEvent(new Event("input"));
  }, start.duration);
  const end = await p.evaluate(() => window.replay.state());
  check(Math.abs(end.time - start.duration) <= 0.25, `the timeline reaches the end (${end.time} of ${start.duration})`);
  check(end.markers > start.markers && end.markers === end.events,
    `the markers grow with the timeline (${start.markers} at the start, ${end.markers} of ${end.events} at the end)`);
  check((await live()) !== before, "the map changes when the timeline moves");
  check(end.coins.length === 2 && end.coins.every((c) => c.points >= 2),
    "every phone has a coin chart: " + JSON.stringify(end.coins));
  await p.evaluate(() => { window.replay.setTime(0); window.replay.setSpeed(64); window.replay.play(); });
  await p.waitForFunction(() => window.replay.state().time > 5, null, { timeout: 10000 });
  await p.evaluate(() => window.replay.pause());
  const played = await p.evaluate(() => window.replay.state());
  check(played.time > 5 && !played.playing, `play moves the time on and pause stops it (${played.time.toFixed(1)} s)`);
  await p.evaluate((t) => window.replay.setTime(t), start.duration / 2);
  await p.screenshot({ path: path.join(outDir, "replay.png"), fullPage: true });
  check(replay.errors.length === 0, "no console errors on the replay: " + replay.errors.join("; "));
  check(replay.requests.length === 0, "the replay fetches nothing: " + replay.requests.join(" "));

  // --- The balance report ------------------------------------------------------------
  const report = await open(path.join(balanceDir, "balance.html"));
  const plots = await report.page.evaluate(() => window.balance.plots);
  check(plots.length >= 8, `the report has its plots (${plots.length})`);
  const empty = plots.filter((pl) => !pl.name.startsWith("time to") && pl.points === 0);
  check(empty.length === 0, "every plot has its points; empty: " + empty.map((pl) => pl.name).join(", "));
  const rows = await report.page.evaluate(() => document.querySelectorAll("#compare tr").length);
  check(rows === plots.length + 1, `the modes are compared in a table (${rows} rows)`);
  await report.page.screenshot({ path: path.join(outDir, "balance.png"), fullPage: true });
  check(report.errors.length === 0, "no console errors on the report: " + report.errors.join("; "));
  check(report.requests.length === 0, "the report fetches nothing: " + report.requests.join(" "));
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}

console.log(failures.length === 0 ? "pages: all checks passed" : `pages: ${failures.length} checks failed`);
process.exit(failures.length === 0 ? 0 : 1);
