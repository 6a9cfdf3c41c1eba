/*
 * Turns a balance report into one HTML page that needs no other files. The template holds styles,
 * a script and a placeholder inside a JSON element; ToHtml puts the report's JSON there, and the
 * script parses it when the page opens. It then draws one canvas per metric with a row for each
 * mode, and adds a table of medians when there is more than one mode. At the end it sets
 * `window.balance` and marks the body as ready, so a program that opens the page can tell that
 * drawing is done.
 */
#include <string>

#include "sim/BalanceRun.h"
#include "sim/ReplayPage.h"

namespace pinehunt {

namespace {

// Kept free of any other at-sign: ToHtml fills the one placeholder.
constexpr std::string_view kBalancePage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>pinehunt balance</title>
<style>
body { margin: 0; padding: 12px 18px; font: 13px/1.4 system-ui, sans-serif; background: #1d2320; color: #e8ece9; }
h1 { font-size: 17px; } h2 { font-size: 14px; margin: 18px 0 4px; }
.plot { background: #161c19; border: 1px solid #333f38; display: block; }
table { border-collapse: collapse; margin: 8px 0; }
td, th { border: 1px solid #3b4a41; padding: 3px 8px; text-align: right; }
th:first-child, td:first-child { text-align: left; }
.note { color: #a9b8ae; }
</style>
</head>
<body>
<h1 id="title"></h1>
<p class="note">Each dot is one match (one phone for coins per minute); the box spans the middle half, the white bar is the median.</p>
<div id="compare"></div>
<div id="plots"></div>
<script type="application/json" id="balance-data">@DATA@</script>
<script>
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("balance-data").textContent);
  const modes = data.modes;
  const COLOURS = ["#4fc3f7", "#ffd54f", "#ba68c8", "#81c784"];
  document.getElementById("title").textContent = "Balance: " + data.matches + " matches per mode, " +
    data.players + " phones, " + data.minutes + " min, seeds from " + data.seed;
  const names = [];
  for (const m of modes) for (const n of Object.keys(data.metrics[m])) if (!names.includes(n)) names.push(n);
  const fmt = (v) => (Math.abs(v) >= 100 ? v.toFixed(0) : v.toFixed(2).replace(/\.?0+$/, ""));
  const plots = [];
  const root = document.getElementById("plots");
  for (const name of names) {
    const h = document.createElement("h2"); h.textContent = name; root.append(h);
    const c = document.createElement("canvas"); c.className = "plot";
    c.width = 900; c.height = 30 + 50 * modes.length; root.append(c);
    const g = c.getContext("2d");
    let lo = Infinity, hi = -Infinity;
    for (const m of modes) {
      const s = data.metrics[m][name]; if (!s || !s.count) continue;
      lo = Math.min(lo, s.min); hi = Math.max(hi, s.max);
    }
    if (!isFinite(lo)) { lo = 0; hi = 1; }
    if (hi === lo) { hi = lo + 1; }
    const x = (v) => 110 + 760 * (v - lo) / (hi - lo);
    g.fillStyle = "#a9b8ae"; g.font = "11px sans-serif";
    g.fillText(fmt(lo), 104, c.height - 6); g.fillText(fmt(hi), 850, c.height - 6);
    let points = 0;
    modes.forEach((m, row) => {
      const s = data.metrics[m][name];
      const y = 28 + 50 * row;
      g.fillStyle = "#e8ece9"; g.fillText(m, 8, y + 4);
      if (!s || !s.count) { g.fillText("no values", 110, y + 4); return; }
      g.fillStyle = "rgba(255,255,255,0.08)"; g.strokeStyle = "#7f8c84";
      g.fillRect(x(s.lowerQuartile), y - 14, Math.max(1, x(s.upperQuartile) - x(s.lowerQuartile)), 28);
      g.strokeRect(x(s.lowerQuartile), y - 14, Math.max(1, x(s.upperQuartile) - x(s.lowerQuartile)), 28);
      g.beginPath(); g.moveTo(x(s.min), y); g.lineTo(x(s.max), y); g.stroke();
      g.fillStyle = COLOURS[row % COLOURS.length];
      s.values.forEach((v, k) => {
        // A fixed spread across the row, so that equal values stay visible.
        const dy = ((k * 7919) % 21) - 10;
        g.beginPath(); g.arc(x(v), y + dy, 3, 0, 7); g.fill(); ++points;
      });
      g.fillStyle = "#fff"; g.fillRect(x(s.median) - 1.5, y - 18, 3, 36);
      g.fillStyle = "#e8ece9";
      g.fillText("median " + fmt(s.median) + "  (" + fmt(s.lowerQuartile) + "–" + fmt(s.upperQuartile) + ")", 8, y + 18);
    });
    plots.push({ name, points });
  }
  if (modes.length > 1) {
    const t = document.createElement("table");
    const head = t.insertRow(); head.insertCell().textContent = "median (middle half)";
    for (const m of modes) { const th = document.createElement("th"); th.textContent = m; head.append(th); }
    for (const name of names) {
      const r = t.insertRow(); r.insertCell().textContent = name;
      for (const m of modes) {
        const s = data.metrics[m][name];
        r.insertCell().textContent = s && s.count ? fmt(s.median) + " (" + fmt(s.lowerQuartile) + "–" + fmt(s.upperQuartile) + ")" : "–";
      }
    }
    const h = document.createElement("h2"); h.textContent = "Modes compared";
    document.getElementById("compare").append(h, t);
  }
  window.balance = { plots, modes };
  document.body.dataset.ready = "1";
})();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The script reads the keys `matches`, `players`, `modes`, `minutes`, `seed` and `metrics`, and in
// each metric the count, limits, quartiles, median and values. Renaming one of them in ToJson
// breaks the page without a compile error. The list of single runs is carried along in the data,
// but the script does not draw it.
std::string BalanceReport::ToHtml() const {
    std::string page(kBalancePage);
    // The position is used unchecked, so the template must contain the placeholder: without it
    // `find` gives npos and `replace` throws std::out_of_range. The first match counts, which is
    // why the text must not appear earlier in the page.
    const size_t at = page.find("@DATA@");
    // The 6 is the length of the placeholder and has to change with it. The JSON sits inside a
    // script element, where a closing script tag in a mode name or an error text would end the
    // element early, so it passes through JsonForScript instead of going in as it is. What comes
    // out must still be valid JSON, because the page hands the element's text to JSON.parse.
    page.replace(at, 6, JsonForScript(ToJson()));
    return page;
}

}  // namespace pinehunt
