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

// A replay as large as a 30-minute match of 16 phones, made from the seeded one: its map
// and page are the real ones, its tracks, events and coin lines are drawn from a fixed
// seed at the size such a match records (every hunter and bot all along, 60 creatures at
// a time living two minutes each, a few hundred events and coin changes per phone).
const bigReplayFile = path.join(outDir, "replay-30min-16phones.html");
function writeBigReplay(fromFile, toFile, phones, minutes) {
  const html = fs.readFileSync(fromFile, "utf8");
  const open = '<script type="application/json" id="replay-data">';
  const at = html.indexOf(open) + open.length;
  const end = html.indexOf("</script>", at);
  const small = JSON.parse(html.slice(at, end));
  let seed = 12345;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const starts = small.tracks.filter((t) => t.xz.length >= 2 && t.xz[0] !== null).map((t) => [t.xz[0], t.xz[1]]);
  const samples = minutes * 60 * 4 + 1;
  const walk = (length) => {
    // A walker: about half a metre a sample, its heading wandering; now and then it stands.
    const [x0, z0] = starts[Math.floor(random() * starts.length)];
    let x = x0, z = z0, heading = random() * 2 * Math.PI;
    const xz = [];
    for (let k = 0; k < length; ++k) {
      heading += (random() - 0.5) * 0.6;
      if (Math.hypot(x - x0, z - z0) > 2500) heading = Math.atan2(z0 - z, x0 - x);  // stays near
      const step = random() < 0.2 ? 0 : 4 + random() * 2;
      x += Math.round(step * Math.cos(heading)); z += Math.round(step * Math.sin(heading));
      xz.push(x, z);
    }
    return xz;
  };
  const tracks = [];
  for (let n = 1; n <= phones; ++n) tracks.push({ kind: "hunter", label: "Hunter" + n, first: 0, xz: walk(samples) });
  for (let n = 1; n <= 8; ++n) tracks.push({ kind: "bot", label: "Bot" + n, first: 0, xz: walk(samples) });
  const life = 2 * 60 * 4;
  const names = ["Bear", "Wolf", "Feral Pig", "Golem", "BIG FOOT"];
  for (let slot = 0; slot < 60; ++slot) {
    for (let first = Math.floor(random() * life); first < samples; first += life)
      tracks.push({ kind: "creature", label: names[slot % names.length], first, xz: walk(Math.min(life, samples - first)) });
  }
  const duration = minutes * 60;
  const kinds = [["kill", 150, "KillBear"], ["purchase", 80, "ShopTrap"], ["pickup", 40, "ammo"],
    ["death", 10, ""], ["revive", 10, ""], ["quest", 5, "1"]];
  const events = [];
  const coins = [];
  for (let n = 1; n <= phones; ++n) {
    for (const [kind, count, what] of kinds) {
      for (let k = 0; k < count; ++k)
        events.push([Math.round(random() * duration * 100) / 100, kind, "phone" + n, what,
          starts[0][0] + Math.round((random() - 0.5) * 4000), starts[0][1] + Math.round((random() - 0.5) * 4000)]);
    }
    let balance = 10000;
    const points = [[0, balance]];
    for (let k = 1; k <= 400; ++k) points.push([k * duration / 400, (balance += Math.round((random() - 0.3) * 400))]);
    coins.push({ device: "phone" + n, points });
  }
  events.push([duration / 2, "roomClosed", "", "", 0, 0]);
  events.sort((a, b) => a[0] - b[0]);
  const big = { sampleInterval: 0.25, duration, samples, tracks, events, coins };
  const json = JSON.stringify(big).replace(/</g, "\\u003c");
  fs.writeFileSync(toFile, html.slice(0, at) + json + html.slice(end));
  return { tracks: tracks.length, events: events.length, bytes: fs.statSync(toFile).size };
}
const bigReplay = writeBigReplay(replayFile, bigReplayFile, 16, 30);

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

  // --- A large replay loads quickly -----------------------------------------------------
  // The page's own clock from the start of navigation to ready: parsing the page and its
  // data, drawing the ground, every trail and the coin lines, the event list. The aim is
  // under 2 s. The time is reported and written beside the screenshots, not checked: a
  // test shares its machine with the rest of the run, and a loaded machine says nothing
  // about the page.
  const big = await open(bigReplayFile);
  const loadMs = await big.page.evaluate(() => performance.now());
  const bigState = await big.page.evaluate(() => window.replay.state());
  console.log(`the 30-minute, 16-phone replay: ${(bigReplay.bytes / 1e6).toFixed(1)} MB, ` +
    `${bigReplay.tracks} tracks, ${bigReplay.events} events, ready in ${loadMs.toFixed(0)} ms`);
  check(bigState.tracks === bigReplay.tracks && bigState.events === bigReplay.events,
    "the large replay holds every track and event");
  fs.writeFileSync(path.join(outDir, "replay-load-ms.txt"), `${loadMs.toFixed(0)}\n`);
  check(big.errors.length === 0, "no console errors on the large replay: " + big.errors.join("; "));
  await big.page.close();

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
