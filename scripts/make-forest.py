#!/usr/bin/env python3
"""Writes data/forest.json: the forest map every match is played on.

Deterministic (fixed seed): running it again gives the same file. The game reads only the
JSON; this script is kept so a designer can change the layout and regenerate it.
"""
import json
import math
import random
import sys
from pathlib import Path

SIZE = 400.0
HALF = SIZE / 2
SAMPLES = 65
SPACING = SIZE / (SAMPLES - 1)


def height(x, z):
    # Gentle rolling ground (slopes well under 30 degrees) rising towards the map's rim.
    h = 3.0 * math.sin(x / 37.0) * math.cos(z / 53.0)
    h += 2.0 * math.sin((x + z) / 29.0 + 1.3)
    h += 1.2 * math.cos((x - 2 * z) / 41.0)
    rim = max(abs(x), abs(z)) / HALF
    h += 10.0 * max(0.0, rim - 0.82) ** 2 / 0.0324
    return round(h, 2)


def r1(v):
    return round(v, 1)


def place(x, z, yaw=0.0):
    return {"x": r1(x), "z": r1(z), "yaw": r1(yaw)}


def volume(name, x, z, w, d, h=60.0):
    v = {"x": r1(x), "z": r1(z), "width": r1(w), "depth": r1(d), "height": r1(h)}
    if name:
        v = {"name": name, **v}
    return v


def main():
    rng = random.Random(20240611)
    heights = [height(-HALF + c * SPACING, -HALF + r * SPACING) for r in range(SAMPLES) for c in range(SAMPLES)]

    home = (0.0, -150.0)
    houses = [
        {"name": "Cabin West", "x": -125.0, "z": -95.0, "yaw": 90.0},
        {"name": "Cabin East", "x": 128.0, "z": -40.0, "yaw": 270.0},
        {"name": "Hunting Lodge", "x": -70.0, "z": 125.0, "yaw": 180.0},
        {"name": "Old Mill", "x": 95.0, "z": 140.0, "yaw": 0.0},
    ]
    for h in houses:
        h.update({"width": 8.0, "depth": 10.0, "height": 4.0, "boundary": {"width": 11.0, "depth": 13.0}})

    hunter = [place(home[0] + dx, home[1] + dz, yaw) for dx, dz, yaw in
              [(0, 0, 0), (-8, 4, 20), (8, 4, 340), (-6, -8, 45), (6, -8, 315), (0, 10, 0)]]
    monsters = [
        {"monster": "Bigfoot", **place(0, 70, 180)},
        {"monster": "Golem", **place(-120, 110, 135)},
        {"monster": "Ware Wolf", **place(120, 105, 225)},
        {"monster": "Demon Loard", **place(125, -95, 315)},
    ]
    regions = [
        {"MonsterName": "Golem", **volume(None, -120, 110, 110, 110)},
        {"MonsterName": "Ware Wolf", **volume(None, 120, 105, 110, 110)},
        {"MonsterName": "Demon Loard", **volume(None, 125, -95, 100, 100)},
        {"MonsterName": "Mad Bear", **volume(None, -120, -80, 110, 100)},
    ]
    bears = [place(x, z, rng.uniform(0, 360)) for x, z in [(-140, -60), (-100, -110), (-150, -100), (-95, -55)]]
    wolves = [place(x, z, rng.uniform(0, 360)) for x, z in [(40, 40), (-40, 30), (60, -20), (-20, 90), (150, 20)]]
    dear = [place(x, z, rng.uniform(0, 360)) for x, z in [(-50, -60), (50, -90), (-160, 20), (20, 150), (160, 60)]]
    routes = [
        [(-20, -120), (-60, -100), (-80, -40), (-40, -10), (-10, -60)],
        [(20, -120), (60, -110), (80, -60), (40, -30), (15, -70)],
        [(-40, 20), (-90, 40), (-100, 80), (-50, 90), (-20, 50)],
        [(40, 20), (90, 40), (100, 80), (50, 90), (20, 50)],
        [(-150, -140), (-160, -40), (-160, 60), (-140, 160), (-40, 170)],
        [(150, -140), (165, -40), (165, 60), (150, 165), (40, 170)],
    ]
    way_points = [{"name": f"Route {i}", "wayPoints": [{"x": r1(x), "z": r1(z)} for x, z in rt]}
                  for i, rt in enumerate(routes)]
    items = [place(x, z, rng.uniform(0, 360)) for x, z in
             [(-30, -130), (30, -130), (-70, -70), (70, -70), (-110, 0), (110, 0), (-60, 60), (60, 60),
              (0, 0), (0, 120), (-160, 130), (160, 130), (-30, 170), (30, -175), (-175, -165), (175, -170)]]
    safe_zones = [volume("Home", home[0], home[1], 44, 44), volume("Ridge Camp", 0, 175, 24, 24)]
    home_area = volume(None, home[0], home[1], 50, 50)
    merchant = place(14, -140, 225)
    tutorial = {
        "animalSpawns": [place(x, z, 180) for x, z in [(-10, -110), (10, -108), (0, -100)]],
        "moveTarget": volume(None, 0, -125, 6, 6, 10),
    }

    # Points that trees and rocks keep clear of, with the clearance each needs.
    keep_clear = [(p["x"], p["z"], 4.0) for p in hunter + monsters + bears + wolves + dear + items]
    keep_clear += [(w["x"], w["z"], 4.0) for r in way_points for w in r["wayPoints"]]
    keep_clear += [(h["x"], h["z"], 12.0) for h in houses]
    keep_clear += [(home[0], home[1], 24.0), (merchant["x"], merchant["z"], 5.0), (0, -125, 6.0)]
    keep_clear += [(p["x"], p["z"], 4.0) for p in tutorial["animalSpawns"]]

    def route_segments():
        for r in way_points:
            w = r["wayPoints"]
            for a, b in zip(w, w[1:]):
                yield (a["x"], a["z"], b["x"], b["z"])

    segments = list(route_segments())

    def near_segment(x, z, clearance):
        for ax, az, bx, bz in segments:
            dx, dz = bx - ax, bz - az
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
            if math.hypot(x - (ax + t * dx), z - (az + t * dz)) < clearance:
                return True
        return False

    trees, rocks, taken = [], [], []

    def free(x, z, gap):
        if any(math.hypot(x - cx, z - cz) < c + gap for cx, cz, c in keep_clear):
            return False
        if any(math.hypot(x - tx, z - tz) < g + gap for tx, tz, g in taken):
            return False
        return not near_segment(x, z, 2.0 + gap)

    while len(trees) < 650:
        x, z = rng.uniform(-HALF + 6, HALF - 6), rng.uniform(-HALF + 6, HALF - 6)
        r = rng.uniform(0.3, 0.6)
        if free(x, z, 2.0):
            trees.append({"x": r1(x), "z": r1(z), "radius": round(r, 2), "height": r1(rng.uniform(8, 14))})
            taken.append((x, z, 2.0))
    while len(rocks) < 70:
        x, z = rng.uniform(-HALF + 6, HALF - 6), rng.uniform(-HALF + 6, HALF - 6)
        r = rng.uniform(0.8, 2.2)
        if free(x, z, r + 1.0):
            rocks.append({"x": r1(x), "z": r1(z), "radius": round(r, 2)})
            taken.append((x, z, r + 1.0))

    forest = {
        "format": 1,
        "name": "Forest",
        "terrain": {"originX": -HALF, "originZ": -HALF, "spacing": SPACING, "columns": SAMPLES, "rows": SAMPLES,
                    "heights": heights},
        "trees": trees,
        "rocks": rocks,
        "houses": houses,
        "FPSSpawnPoint": hunter,
        "bigFootSpawnPoint": monsters,
        "bearSpawn": bears,
        "wolfSpawn": wolves,
        "dearSpawn": dear,
        "WayPoints": way_points,
        "ItemSpawnPositions": items,
        "monsterRegions": regions,
        "safeZones": safe_zones,
        "homeArea": home_area,
        "merchant": merchant,
        "tutorial": tutorial,
    }
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "forest.json"
    text = json.dumps(forest, separators=(",", ":"))
    # One entry per line for the lists, so a diff of a change stays readable.
    for key in ('"trees":[', '"rocks":[', '"houses":[', '"heights":['):
        text = text.replace(key, key + "\n")
    text = text.replace("},{", "},\n{")
    out.write_text(text + "\n")


if __name__ == "__main__":
    main()
