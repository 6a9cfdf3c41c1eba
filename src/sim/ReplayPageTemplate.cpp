#include "sim/ReplayPageTemplate.h"

namespace pinehunt {

// Kept free of any other at-sign so that only the three placeholders are filled.
const std::string_view kReplayPageTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>@TITLE@</title>
<style>
body { margin: 0; font: 13px/1.4 system-ui, sans-serif; background: #1d2320; color: #e8ece9; }
header { padding: 8px 14px; background: #131816; display: flex; gap: 16px; align-items: center; }
header h1 { font-size: 16px; margin: 0; font-weight: 600; }
main { display: grid; grid-template-columns: minmax(0, 1fr) 340px; gap: 12px; padding: 12px; }
#mapbox { position: relative; }
#mapbox canvas { position: absolute; left: 0; top: 0; }
#controls { display: flex; gap: 8px; align-items: center; margin: 8px 0; }
#controls input[type=range] { flex: 1; }
button, select { background: #2d3a33; color: inherit; border: 1px solid #4b5d52; border-radius: 4px; padding: 3px 10px; }
#clock { font-variant-numeric: tabular-nums; min-width: 110px; }
aside h2 { font-size: 13px; margin: 10px 0 4px; text-transform: uppercase; letter-spacing: .06em; color: #a9b8ae; }
#legend div { display: flex; align-items: center; gap: 6px; }
#legend i { display: inline-block; width: 12px; height: 12px; border-radius: 6px; }
#events { height: 280px; overflow-y: auto; background: #161c19; border: 1px solid #333f38; }
#events div { padding: 1px 6px; cursor: pointer; color: #7f8c84; white-space: nowrap; }
#events div.past { color: #e8ece9; }
#tip { position: absolute; pointer-events: none; background: #000c; padding: 2px 6px; border-radius: 3px; display: none; white-space: nowrap; }
</style>
</head>
<body>
<header><h1>@TITLE@</h1><span id="summary"></span></header>
<main>
<section>
<div id="mapbox"><canvas id="ground"></canvas><canvas id="trails"></canvas><canvas id="live"></canvas><div id="tip"></div></div>
<div id="controls">
<button id="play">Play</button>
<select id="speed"><option>1</option><option>2</option><option selected>4</option><option>8</option><option>16</option><option>32</option><option>64</option></select><span>×</span>
<input id="timeline" type="range" min="0" step="0.25" value="0">
<span id="clock">0:00</span>
</div>
<h2 style="font-size:13px;color:#a9b8ae">Coins over time</h2>
<canvas id="coins"></canvas>
</section>
<aside>
<h2>Legend</h2><div id="legend"></div>
<h2>Events</h2><div id="events"></div>
</aside>
</main>
<script type="application/json" id="map-data">@MAP@</script>
<script type="application/json" id="replay-data">@REPLAY@</script>
<script>
"use strict";
(function () {
  const map = JSON.parse(document.getElementById("map-data").textContent);
  const rec = JSON.parse(document.getElementById("replay-data").textContent);
  const T = map.terrain;
  const x0 = T.originX, z0 = T.originZ;
  const width = T.spacing * (T.columns - 1), depth = T.spacing * (T.rows - 1);
  const size = Math.max(480, Math.min(900, window.innerWidth - 400));
  const scale = size / Math.max(width, depth);
  const W = Math.round(width * scale), H = Math.round(depth * scale);
  // Map lengths are decimetres; north (+z) is up.
  const px = (x) => (x - x0) * scale;
  const py = (z) => H - (z - z0) * scale;

  const box = document.getElementById("mapbox");
  box.style.width = W + "px"; box.style.height = H + "px";
  const canvases = ["ground", "trails", "live"].map((id) => {
    const c = document.getElementById(id); c.width = W; c.height = H; return c.getContext("2d");
  });
  const [ground, trails, live] = canvases;

  const MONSTERS = ["BIG FOOT", "Golem", "Ware Wolf", "Demon Loard"];
  const HUNTER_COLOURS = ["#4fc3f7", "#ffd54f", "#ba68c8", "#81c784", "#f06292", "#4dd0e1",
    "#fff176", "#9575cd", "#aed581", "#ff8a65", "#90caf9", "#ce93d8", "#80cbc4", "#e6ee9c",
    "#b0bec5", "#ffcc80"];
  const hunterIndex = new Map();
  function colourOf(track) {
    if (track.kind === "hunter") {
      if (!hunterIndex.has(track.label)) hunterIndex.set(track.label, hunterIndex.size);
      return HUNTER_COLOURS[hunterIndex.get(track.label) % HUNTER_COLOURS.length];
    }
    if (track.kind === "bot") return "#ff9800";
    return MONSTERS.includes(track.label) ? "#ff1744" : "#a1887f";
  }
  const EVENT_STYLE = {
    kill: { colour: "#ff5252", glyph: "✕", name: "kill" },
    death: { colour: "#eeeeee", glyph: "☠", name: "death" },
    revive: { colour: "#69f0ae", glyph: "+", name: "revive" },
    pickup: { colour: "#40c4ff", glyph: "◆", name: "pickup" },
    purchase: { colour: "#ffd740", glyph: "$", name: "purchase" },
    quest: { colour: "#b388ff", glyph: "★", name: "quest completed" },
    roomClosed: { colour: "#ffab40", glyph: "■", name: "room closed" },
  };

  // --- The ground: terrain shaded from its heights, then the scenery -----------------
  function drawGround() {
    const cols = T.columns, rows = T.rows, h = T.heights;
    let lo = Infinity, hi = -Infinity;
    for (const v of h) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    const img = new ImageData(cols, rows);
    for (let r = 0; r < rows; ++r) {
      for (let c = 0; c < cols; ++c) {
        const at = (rr, cc) => h[Math.min(rows - 1, Math.max(0, rr)) * cols + Math.min(cols - 1, Math.max(0, cc))];
        const dx = (at(r, c + 1) - at(r, c - 1)) / (2 * T.spacing);
        const dz = (at(r + 1, c) - at(r - 1, c)) / (2 * T.spacing);
        const shade = Math.max(0.35, Math.min(1.25, 0.85 - 1.6 * dx + 1.6 * dz));
        const e = (h[r * cols + c] - lo) / Math.max(1, hi - lo);
        const i = ((rows - 1 - r) * cols + c) * 4;
        img.data[i] = (48 + 90 * e) * shade;
        img.data[i + 1] = (88 + 70 * e) * shade;
        img.data[i + 2] = (44 + 40 * e) * shade;
        img.data[i + 3] = 255;
      }
    }
    const small = document.createElement("canvas");
    small.width = cols; small.height = rows;
    small.getContext("2d").putImageData(img, 0, 0);
    ground.imageSmoothingEnabled = true;
    ground.drawImage(small, 0, 0, W, H);
    const volume = (v, fill, stroke) => {
      const [name, cx, cz, sx, sz] = v;
      ground.fillStyle = fill; ground.strokeStyle = stroke; ground.lineWidth = 1.5;
      ground.fillRect(px(cx - sx / 2), py(cz + sz / 2), sx * scale, sz * scale);
      ground.strokeRect(px(cx - sx / 2), py(cz + sz / 2), sx * scale, sz * scale);
      ground.fillStyle = stroke; ground.font = "11px sans-serif";
      ground.fillText(name, px(cx - sx / 2) + 3, py(cz + sz / 2) + 12);
    };
    for (const v of map.regions) volume(v, "rgba(255,23,68,0.10)", "rgba(255,82,82,0.8)");
    for (const v of map.safeZones) volume(v, "rgba(105,240,174,0.12)", "rgba(105,240,174,0.9)");
    ground.fillStyle = "rgba(18,60,26,0.9)";
    for (const [x, z, r] of map.trees) {
      ground.beginPath(); ground.arc(px(x), py(z), Math.max(1.5, r * scale * 2.5), 0, 7); ground.fill();
    }
    ground.fillStyle = "#8d8d86";
    for (const [x, z, r] of map.rocks) {
      ground.beginPath(); ground.arc(px(x), py(z), Math.max(1.5, r * scale), 0, 7); ground.fill();
    }
    for (const [name, x, z, yaw, w, d] of map.houses) {
      ground.save(); ground.translate(px(x), py(z)); ground.rotate(yaw * Math.PI / 180);
      ground.fillStyle = "#8d5b3e"; ground.strokeStyle = "#2b1a10";
      ground.fillRect(-w * scale / 2, -d * scale / 2, w * scale, d * scale);
      ground.strokeRect(-w * scale / 2, -d * scale / 2, w * scale, d * scale);
      ground.restore();
    }
  }

  // --- Every track, once ---------------------------------------------------------------
  // The trails are plotted pixel by pixel into one image, not stroked: a long match has
  // millions of samples, and stroking them made the first paint take seconds. A track
  // moves well under a pixel a sample; each pixel it enters is blended in once, joined to
  // the one before by a straight run when it jumped (up to kJoin pixels; farther is a
  // new place, not a walk).
  function drawTrails() {
    const kJoin = 40;
    const img = trails.createImageData(W, H), d = img.data;
    const blend = (X, Y, r, g, b, a) => {
      if (X < 0 || Y < 0 || X >= W || Y >= H) return;
      const i = (Y * W + X) * 4, under = d[i + 3] / 255 * (1 - a), out = a + under;
      d[i] = (r * a + d[i] * under) / out;
      d[i + 1] = (g * a + d[i + 1] * under) / out;
      d[i + 2] = (b * a + d[i + 2] * under) / out;
      d[i + 3] = out * 255;
    };
    for (const t of rec.tracks) {
      const hex = colourOf(t);
      const r = parseInt(hex.slice(1, 3), 16), g = parseInt(hex.slice(3, 5), 16), b = parseInt(hex.slice(5, 7), 16);
      const a = t.kind === "hunter" ? 0.55 : 0.3;
      let pen = false, lastX = 0, lastY = 0;
      for (let i = 0; i < t.xz.length; i += 2) {
        if (t.xz[i] === null) { pen = false; continue; }
        const X = Math.round(px(t.xz[i])), Y = Math.round(py(t.xz[i + 1]));
        if (pen && X === lastX && Y === lastY) continue;
        const dx = X - lastX, dy = Y - lastY, steps = Math.max(Math.abs(dx), Math.abs(dy));
        if (pen && steps <= kJoin) {
          for (let k = 1; k <= steps; ++k)
            blend(lastX + Math.round(dx * k / steps), lastY + Math.round(dy * k / steps), r, g, b, a);
        } else {
          blend(X, Y, r, g, b, a);
        }
        pen = true; lastX = X; lastY = Y;
      }
    }
    trails.putImageData(img, 0, 0);
  }

  // --- The moment: positions and the events so far ------------------------------------
  const events = rec.events.map(([time, kind, who, what, x, z]) => ({ time, kind, who, what, x, z }));
  let time = 0, playing = false, speed = 4, shownEvents = 0, shownThings = 0;
  const eventsUntil = (t) => {
    let lo = 0, hi = events.length;
    while (lo < hi) { const m = (lo + hi) >> 1; if (events[m].time <= t) lo = m + 1; else hi = m; }
    return lo;
  };
  const clockText = (t) => Math.floor(t / 60) + ":" + String(Math.floor(t % 60)).padStart(2, "0");
  const describe = (e) => clockText(e.time) + "  " + (e.who || "room") + "  " +
    EVENT_STYLE[e.kind].name + (e.what ? " " + e.what : "");

  function drawLive() {
    live.clearRect(0, 0, W, H);
    const sample = Math.min(rec.samples - 1, Math.floor(time / rec.sampleInterval + 1e-6));
    shownThings = 0;
    live.font = "11px sans-serif";
    for (const t of rec.tracks) {
      const i = (sample - t.first) * 2;
      if (i < 0 || i >= t.xz.length || t.xz[i] === null) continue;
      const x = px(t.xz[i]), y = py(t.xz[i + 1]);
      ++shownThings;
      live.fillStyle = colourOf(t); live.strokeStyle = "#000";
      live.beginPath(); live.arc(x, y, t.kind === "hunter" ? 5 : 3.5, 0, 7); live.fill(); live.stroke();
      if (t.kind === "hunter") { live.fillStyle = "#fff"; live.fillText(t.label, x + 7, y - 5); }
    }
    shownEvents = eventsUntil(time);
    live.font = "bold 13px sans-serif"; live.textAlign = "center"; live.textBaseline = "middle";
    for (let k = 0; k < shownEvents; ++k) {
      const e = events[k];
      if (e.kind === "roomClosed") continue;
      const recent = time - e.time < 10;
      live.globalAlpha = recent ? 1 : 0.55;
      live.fillStyle = EVENT_STYLE[e.kind].colour;
      live.fillText(EVENT_STYLE[e.kind].glyph, px(e.x), py(e.z));
    }
    live.globalAlpha = 1; live.textAlign = "start"; live.textBaseline = "alphabetic";
  }

  // --- Coins over time, one line per phone ------------------------------------------------
  const coinCanvas = document.getElementById("coins");
  coinCanvas.width = W; coinCanvas.height = 180;
  const coinCtx = coinCanvas.getContext("2d");
  const coinStatic = document.createElement("canvas");
  coinStatic.width = W; coinStatic.height = 180;
  const duration = Math.max(rec.duration, ...rec.coins.map((c) => c.points[c.points.length - 1][0]), 1);
  const cx = (t) => 50 + (W - 60) * t / duration;
  function drawCoinsOnce() {
    const g = coinStatic.getContext("2d");
    let hi = 1;
    for (const c of rec.coins) for (const [, v] of c.points) hi = Math.max(hi, v);
    const cy = (v) => 160 - 150 * v / hi;
    g.fillStyle = "#161c19"; g.fillRect(0, 0, W, 180);
    g.strokeStyle = "#3b4a41"; g.fillStyle = "#a9b8ae"; g.font = "10px sans-serif";
    for (let k = 0; k <= 4; ++k) {
      const v = Math.round(hi * k / 4);
      g.beginPath(); g.moveTo(50, cy(v)); g.lineTo(W - 10, cy(v)); g.stroke();
      g.fillText(String(v), 4, cy(v) + 3);
    }
    rec.coins.forEach((c, n) => {
      g.strokeStyle = HUNTER_COLOURS[n % HUNTER_COLOURS.length]; g.lineWidth = 1.5;
      g.beginPath();
      c.points.forEach(([t, v], k) => {
        if (k === 0) g.moveTo(cx(t), cy(v)); else { g.lineTo(cx(t), g.__lastY); g.lineTo(cx(t), cy(v)); }
        g.__lastY = cy(v);
      });
      g.lineTo(cx(duration), g.__lastY);
      g.stroke();
      g.fillStyle = g.strokeStyle;
      g.fillText(c.device + " " + c.points[c.points.length - 1][1], W - 120, 14 + 12 * n);
    });
  }
  function drawCoins() {
    coinCtx.drawImage(coinStatic, 0, 0);
    coinCtx.strokeStyle = "#fff"; coinCtx.beginPath();
    coinCtx.moveTo(cx(time), 5); coinCtx.lineTo(cx(time), 165); coinCtx.stroke();
  }

  // --- Legend, event list, timeline -------------------------------------------------------
  const legend = document.getElementById("legend");
  const addLegend = (colour, text) => {
    const d = document.createElement("div");
    d.innerHTML = "<i></i>"; d.firstChild.style.background = colour;
    d.append(document.createTextNode(text)); legend.append(d);
  };
  const seenHunters = [];
  for (const t of rec.tracks) if (t.kind === "hunter" && !seenHunters.includes(t.label)) seenHunters.push(t.label);
  for (const h of seenHunters) addLegend(colourOf({ kind: "hunter", label: h }), "hunter " + h);
  addLegend("#ff9800", "bot hunter"); addLegend("#ff1744", "main monster"); addLegend("#a1887f", "animal");
  addLegend("rgba(255,82,82,0.8)", "monster region"); addLegend("rgba(105,240,174,0.9)", "safe zone");
  addLegend("#8d5b3e", "house"); addLegend("#123c1a", "tree"); addLegend("#8d8d86", "rock");
  for (const s of Object.values(EVENT_STYLE)) {
    const d = document.createElement("div"); d.textContent = s.glyph + "  " + s.name;
    d.style.color = s.colour; legend.append(d);
  }
  const list = document.getElementById("events");
  const rows = events.map((e) => {
    const d = document.createElement("div"); d.textContent = describe(e);
    d.onclick = () => setTime(e.time); list.append(d); return d;
  });
  let marked = 0;
  function markList() {
    for (let k = Math.min(marked, shownEvents); k < Math.max(marked, shownEvents); ++k)
      rows[k].classList.toggle("past", k < shownEvents);
    if (shownEvents > marked && rows[shownEvents - 1]) rows[shownEvents - 1].scrollIntoView({ block: "nearest" });
    marked = shownEvents;
  }
  const timeline = document.getElementById("timeline");
  timeline.max = String(duration);
  const clock = document.getElementById("clock");
  const playButton = document.getElementById("play");
  function setTime(t) {
    time = Math.max(0, Math.min(duration, t));
    timeline.value = String(time);
    clock.textContent = clockText(time) + " / " + clockText(duration);
    drawLive(); drawCoins(); markList();
  }
  function setPlaying(on) {
    playing = on; playButton.textContent = on ? "Pause" : "Play";
    if (on) { if (time >= duration) setTime(0); last = performance.now(); requestAnimationFrame(tick); }
  }
  let last = 0;
  function tick(now) {
    if (!playing) return;
    const dt = Math.min(0.25, (now - last) / 1000); last = now;
    setTime(time + dt * speed);
    if (time >= duration) setPlaying(false); else requestAnimationFrame(tick);
  }
  playButton.onclick = () => setPlaying(!playing);
  document.getElementById("speed").onchange = (e) => { speed = Number(e.target.value); };
  timeline.oninput = () => setTime(Number(timeline.value));
  const tip = document.getElementById("tip");
  box.onmousemove = (m) => {
    const r = box.getBoundingClientRect(), mx = m.clientX - r.left, my = m.clientY - r.top;
    let best = null, bestD = 64;
    for (let k = 0; k < shownEvents; ++k) {
      const e = events[k]; if (e.kind === "roomClosed") continue;
      const d = (px(e.x) - mx) ** 2 + (py(e.z) - my) ** 2;
      if (d < bestD) { bestD = d; best = e; }
    }
    tip.style.display = best ? "block" : "none";
    if (best) { tip.textContent = describe(best); tip.style.left = (mx + 12) + "px"; tip.style.top = (my + 8) + "px"; }
  };

  drawGround(); drawTrails(); drawCoinsOnce();
  const kills = events.filter((e) => e.kind === "kill").length;
  document.getElementById("summary").textContent = rec.coins.length + " phones, " +
    clockText(duration) + " played, " + kills + " kills, " + events.length + " events";
  setTime(0);
  // For scripts and tests: what the page shows now.
  window.replay = {
    setTime, play: () => setPlaying(true), pause: () => setPlaying(false),
    setSpeed: (s) => { speed = s; },
    state: () => ({ time, duration, playing, markers: shownEvents, things: shownThings,
      tracks: rec.tracks.length, events: events.length,
      coins: rec.coins.map((c) => ({ device: c.device, points: c.points.length,
        last: c.points[c.points.length - 1][1] })) }),
  };
  document.body.dataset.ready = "1";
})();
</script>
</body>
</html>
)PAGE";

}  // namespace pinehunt
