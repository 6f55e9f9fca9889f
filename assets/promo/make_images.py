#!/usr/bin/env python3
"""Draws the pictures of the sample promotion catalogue (run from anywhere; writes beside itself).

Plain shapes and gradients, written as PNG with the standard library only.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth_edge(d, r, soft=1.5):
    """1 inside a disc of radius r, 0 outside, with an anti-aliased rim."""
    return max(0.0, min(1.0, (r - d) / soft + 0.5))


def over(base, colour, alpha):
    return mix(base, colour, alpha)


# Comet Courier: a comet with a fading tail crossing a starry night.
def comet(size, round_badge):
    c = size / 2

    def pixel(x, y):
        u, v = x / size, y / size
        col = mix((20, 24, 70), (8, 10, 30), v)
        if (x * 7919 + y * 104729) % 997 == 0:
            col = (230, 230, 255)
        # The tail runs from the head towards the top-left and thins out.
        hx, hy = 0.68 * size, 0.62 * size
        dx, dy = hx - x, hy - y
        along = (dx + dy) / math.sqrt(2)
        across = abs(dx - dy) / math.sqrt(2)
        if 0 < along < 0.6 * size:
            width = 0.09 * size * (1 - along / (0.6 * size))
            a = smooth_edge(across, width, 3) * (1 - along / (0.6 * size))
            col = over(col, (255, 150, 60), a)
        d = math.hypot(x - hx, y - hy)
        col = over(col, (255, 230, 160), smooth_edge(d, 0.11 * size))
        col = over(col, (255, 255, 240), smooth_edge(d, 0.06 * size))
        return badge(col, x, y, c, size, round_badge, (255, 170, 60))

    return pixel


# Tidepool Tiles: rows of rounded tiles over rippling water.
def tiles(size, round_badge):
    c = size / 2
    palette = [(250, 120, 110), (255, 210, 90), (120, 220, 190), (250, 250, 240)]

    def pixel(x, y):
        u, v = x / size, y / size
        wave = 0.5 + 0.5 * math.sin(u * 18 + math.sin(v * 9) * 2)
        col = mix((10, 120, 150), (20, 170, 190), wave * 0.6 + v * 0.4)
        cell = size / 4
        gx, gy = int(x // cell), int(y // cell)
        lx, ly = x - gx * cell - cell / 2, y - gy * cell - cell / 2
        inner = cell * 0.34
        # A rounded square: distance to a square of side 2*(inner - rr) grown by rr.
        rr = cell * 0.1
        qx, qy = max(abs(lx) - (inner - rr), 0), max(abs(ly) - (inner - rr), 0)
        if (gx + gy) % 2 == 0:
            col = over(col, palette[(gx * 3 + gy) % 4], smooth_edge(math.hypot(qx, qy), rr))
        return badge(col, x, y, c, size, round_badge, (250, 250, 240))

    return pixel


# Lantern Moth: a glowing lantern with a moth circling it, on dusk purple.
def lantern(size, round_badge):
    c = size / 2

    def pixel(x, y):
        u, v = x / size, y / size
        col = mix((70, 30, 110), (25, 10, 45), v)
        lx, ly = 0.5 * size, 0.56 * size
        d = math.hypot(x - lx, y - ly)
        col = over(col, (255, 190, 80), 0.55 * max(0.0, 1 - d / (0.45 * size)))
        # The lantern: a body with a cap and a handle.
        body = abs(x - lx) < 0.12 * size and abs(y - ly) < 0.16 * size
        if body:
            col = over(col, (255, 220, 120), 1)
        if abs(x - lx) < 0.15 * size and 0.36 * size < y < 0.41 * size:
            col = (90, 50, 30)
        if abs(math.hypot(x - lx, y - 0.36 * size) - 0.08 * size) < 0.012 * size and y < 0.36 * size:
            col = (90, 50, 30)
        # The moth: two wing discs on either side of a thin body.
        mx, my = 0.74 * size, 0.3 * size
        for side in (-1, 1):
            w = math.hypot(x - (mx + side * 0.045 * size), y - my)
            col = over(col, (230, 220, 250), smooth_edge(w, 0.045 * size))
        if abs(x - mx) < 0.008 * size and abs(y - my) < 0.05 * size:
            col = (60, 40, 70)
        return badge(col, x, y, c, size, round_badge, (255, 210, 110))

    return pixel


def badge(col, x, y, c, size, round_badge, rim):
    """Square cover art, or a round bubble picture with a rim and transparent corners."""
    if not round_badge:
        return col + (255,)
    d = math.hypot(x + 0.5 - c, y + 0.5 - c)
    radius = c - 2
    col = over(col, rim, smooth_edge(d - (radius - 0.06 * size), 0) if d > radius - 0.06 * size else 0)
    return col + (255 * smooth_edge(d, radius),)


GAMES = {"comet-courier": comet, "tidepool-tiles": tiles, "lantern-moth": lantern}

if __name__ == "__main__":
    for name, art in GAMES.items():
        write_png(os.path.join(HERE, name + "-bubble.png"), 256, 256, art(256, True))
        write_png(os.path.join(HERE, name + "-game.png"), 512, 512, art(512, False))
