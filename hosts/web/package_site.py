#!/usr/bin/env python3
"""Puts the browser build's folder together: the page, the game's script and .wasm, the
generated assets in two packs, the icons, the manifest and the service worker.

The first pack holds what a new player's first screen shows: the headless driver starts the real
game at a phone's size and lists every file its nodes draw (pictures and fonts). Everything else goes in
the second pack, which the page loads while the first screen is up. The service worker's file
list and cache name (a hash of every file) are written last, so a new build replaces the old
offline copy.

  package_site.py --assets DIR --driver veska-driver --page DIR --game DIR --out DIR
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

# Made by the contact-sheet target for looking the art over; not part of the game.
SKIPPED = ("MANIFEST.md", ".generated")
SKIPPED_PREFIXES = ("contact_sheet", "preview_")


def run_driver(driver, assets, script):
    env = dict(os.environ, VESKA_ASSET_DIR=assets)
    out = subprocess.run([driver, "-"], input=script, capture_output=True, text=True, env=env,
                         check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def first_screen_files(driver, assets):
    """Every file a new player's first screen can draw. It picks some pictures at random, so a
    range of seeds is started. (A returning player's screen may show another avatar: the page
    waits for both packs then, which the offline copy answers at once.)"""
    files = set()
    for seed in range(1, 17):
        script = "frame 915 412\nseed %d\nstart\nwait 2\ndump\nquit\n" % seed
        for dump in run_driver(driver, assets, script):
            files.update(n["file"] for n in dump.get("nodes", []) if n.get("file"))
    if not files:
        sys.exit("package_site: the driver's dumps of the first screen list no files")
    return files


def asset_files(assets):
    found = []
    for root, _, names in os.walk(assets):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), assets)
            if rel in SKIPPED or os.path.basename(rel).startswith(SKIPPED_PREFIXES):
                continue
            found.append(rel)
    return sorted(found)


def write_pack(path, assets, names):
    header = json.dumps([[n, os.path.getsize(os.path.join(assets, n))] for n in names],
                        separators=(",", ":")).encode()
    with open(path, "wb") as out:
        out.write(struct.pack("<I", len(header)))
        out.write(header)
        for n in names:
            with open(os.path.join(assets, n), "rb") as f:
                out.write(f.read())


def png(path, size, pixel):
    """Writes an RGB PNG whose pixel (x, y) in 0..1 units is pixel(x, y)."""
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel((x + 0.5) / size, (y + 0.5) / size))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def icon_pixel(x, y):
    """The game's icon: a card on the felt with a red diamond, edged in gold."""
    felt, gold, card, red = (13, 59, 42), (242, 193, 78), (250, 246, 236), (196, 40, 52)
    cx, cy = abs(x - 0.5), abs(y - 0.5)
    w, h, r = 0.27, 0.36, 0.06  # half sizes and corner radius of the card
    dx, dy = max(cx - (w - r), 0), max(cy - (h - r), 0)
    edge = (dx * dx + dy * dy) ** 0.5 - r if (cx < w and cy < h) else 1
    if cx >= w or cy >= h or edge > 0:
        ring = max(cx, cy)
        return gold if 0.455 < ring < 0.475 else felt
    if edge > -0.018:
        return gold
    if cx / 0.15 + cy / 0.22 <= 1:
        return red
    return card


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--assets", required=True)
    p.add_argument("--driver", required=True)
    p.add_argument("--page", required=True)
    p.add_argument("--game", required=True, help="folder with veska-web.js and veska-web.wasm")
    p.add_argument("--out", required=True)
    a = p.parse_args()

    out = a.out
    os.makedirs(os.path.join(out, "assets"), exist_ok=True)
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)

    everything = asset_files(a.assets)
    first = first_screen_files(a.driver, a.assets)
    missing = sorted(first - set(everything))
    if missing:
        sys.exit("package_site: the first screen uses files the assets lack: " + ", ".join(missing))
    write_pack(os.path.join(out, "assets", "first.pack"), a.assets,
               [n for n in everything if n in first])
    write_pack(os.path.join(out, "assets", "rest.pack"), a.assets,
               [n for n in everything if n not in first])

    for size in (192, 512):
        target = os.path.join(out, "icons", "icon-%d.png" % size)
        if not os.path.exists(target):
            png(target, size, icon_pixel)

    for name in ("index.html", "veska.js", "manifest.webmanifest"):
        shutil.copyfile(os.path.join(a.page, name), os.path.join(out, name))
    for name in ("veska-web.js", "veska-web.wasm"):
        shutil.copyfile(os.path.join(a.game, name), os.path.join(out, name))

    files = ["./", "index.html", "veska.js", "manifest.webmanifest", "veska-web.js",
             "veska-web.wasm", "assets/first.pack", "assets/rest.pack", "icons/icon-192.png",
             "icons/icon-512.png"]
    digest = hashlib.sha256()
    for name in files[1:]:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(a.page, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
