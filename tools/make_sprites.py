#!/usr/bin/env python3
"""Draws the HUD and world sprites and writes them to assets/sprites/<name>.png.

Every sprite is white (or grey for rims, outlines and lips) on a transparent background: the renderer
multiplies the image by the element's colour, so the shapes are tinted in the game. Shapes are signed
distance functions in pixels (negative inside); the alpha of a pixel is its coverage, so edges are
anti-aliased. Standard library only (no PIL on CI machines).

usage: make_sprites.py [--out DIR] [NAME ...]
"""
import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------------
# Shapes: each is a function (x, y) -> signed distance in pixels. Coordinates have the origin at the
# image centre, x to the right and y UP, so "top" in the sprite code is the top of the image.


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, half_w, half_h, radius=0.0):
    """A rectangle with rounded corners; radius is clamped to the smaller half side."""
    radius = min(radius, half_w, half_h)

    def d(x, y):
        qx = abs(x - cx) - half_w + radius
        qy = abs(y - cy) - half_h + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return d


def capsule(ax, ay, bx, by, r):
    """A segment from a to b, thickened by r (round ends)."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def d(x, y):
        px, py = x - ax, y - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
        return math.hypot(px - dx * t, py - dy * t) - r

    return d


def polygon(points):
    """A simple polygon (either winding), exact distance."""
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        best = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            ex, ey = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(px - ex * t, py - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best

    return d


def arc(cx, cy, radius, from_deg, to_deg, r):
    """A stroke of half-width r along a circle's arc, counter-clockwise from from_deg, round ends."""
    a0, a1 = math.radians(from_deg), math.radians(to_deg)
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (a0, a1)]
    span = (a1 - a0) % (2 * math.pi)

    def d(x, y):
        angle = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if angle <= span:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def grow(shape, amount):
    """Dilates (positive) or erodes (negative) a shape."""
    return lambda x, y: shape(x, y) - amount


def outline(shape, half_width):
    return lambda x, y: abs(shape(x, y)) - half_width


def mirror_x(shape):
    return lambda x, y: shape(-x, y)


# ---------------------------------------------------------------------------------------------------
# Images: a sprite is a list of layers (grey, shape, softness, alpha) painted bottom to top.


def layer(grey, shape, soft=1.0, alpha=1.0):
    """grey 0..1; soft is the width of the edge ramp in pixels (1 = crisp anti-aliasing)."""
    return (grey, shape, soft, alpha)


def render(width, height, layers):
    """Composites the layers (straight alpha) and returns RGBA rows, top row first."""
    rows = []
    for row in range(height):
        y = height * 0.5 - (row + 0.5)
        line = bytearray()
        for column in range(width):
            x = column + 0.5 - width * 0.5
            grey, alpha = 0.0, 0.0
            nearest, nearest_grey = float("inf"), 1.0
            for layer_grey, shape, soft, layer_alpha in layers:
                d = shape(x, y)
                if d < nearest:
                    nearest, nearest_grey = d, layer_grey
                cover = max(0.0, min(1.0, 0.5 - d / soft)) * layer_alpha
                if cover <= 0.0:
                    continue
                out = cover + alpha * (1.0 - cover)
                grey = (layer_grey * cover + grey * alpha * (1.0 - cover)) / out
                alpha = out
            # Transparent texels keep the colour of the nearest shape, so linear filtering does not
            # darken the edge.
            if alpha <= 0.0:
                grey = nearest_grey
            g = int(round(grey * 255))
            line += bytes((g, g, g, int(round(alpha * 255))))
        rows.append(bytes(line))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------------
# Sprites: each returns (width, height, layers).

DARK = 0.62  # rims and lips: dark enough to read, light enough that the tint still shows


def round_button():
    face = disc(0, 2, 58)
    shadow = disc(0, -2, 60)
    return 128, 128, [
        layer(DARK, shadow, soft=2.0),
        layer(1.0, face),
    ]


def phone():
    """The phone of the haptics icons: an outlined portrait rounded box with a home dot."""
    body = box(0, 0, 16, 29, 7)
    return union(outline(grow(body, -2.5), 2.5), disc(0, -20, 3.2))


def haptic_on():
    waves = []
    for radius in (27, 37):
        waves.append(arc(0, 0, radius, -32, 32, 2.6))
        waves.append(mirror_x(arc(0, 0, radius, -32, 32, 2.6)))
    return 128, 128, [layer(1.0, union(phone(), *waves))]


def haptic_off():
    slash = capsule(-30, -30, 30, 30, 3.0)
    gap = grow(slash, 3.5)
    return 128, 128, [layer(1.0, union(subtract(phone(), gap), slash))]


def speaker():
    """The speaker of the sound icons: a small box and its cone opening to the right."""
    return grow(polygon([(-34, 10), (-16, 10), (2, 28), (2, -28), (-16, -10), (-34, -10)]), 2.0)


def sound_on():
    waves = [arc(2, 0, radius, -42, 42, 2.8) for radius in (16, 27)]
    return 128, 128, [layer(1.0, union(speaker(), *waves))]


def sound_off():
    cross = union(capsule(12, -12, 32, 12, 3.0), capsule(12, 12, 32, -12, 3.0))
    return 128, 128, [layer(1.0, union(speaker(), cross))]


def hand():
    """The back of a hand: the index finger up, the other three curled into knuckles, the thumb out."""
    ink, line = 0.32, 3.0
    index = capsule(-6, 47, -6, -30, 11)
    middle = capsule(15, -4, 15, -26, 10)
    ring = capsule(33, -10, 33, -28, 9.5)
    little = capsule(48, -18, 48, -36, 8)
    thumb = capsule(-12, -40, -31, -20, 9)
    fist = box(19.5, -38, 36.5, 20, 14)
    fingers_top = box(20, 0, 60, 22)  # above the fist: finger outlines show only here
    silhouette = union(index, middle, ring, little, thumb, fist)

    def finger(shape):
        return [layer(ink, intersect(grow(shape, line), fingers_top)), layer(1.0, shape)]

    return 128, 128, [
        layer(ink, grow(silhouette, 4.0)),
        layer(1.0, thumb),
        layer(ink, intersect(grow(union(fist, index), line), thumb)),
        *finger(little),
        *finger(ring),
        *finger(middle),
        layer(1.0, fist),
        *finger(index),
    ]


def lightning():
    bolt = polygon([(-9, 58), (33, 58), (9, 14), (35, 14), (-23, -58), (-7, -8), (-35, -8)])
    return 128, 128, [layer(1.0, grow(bolt, 2.5))]


def fever_badge():
    return 128, 50, [
        layer(DARK, box(0, -1, 61, 22, 22)),
        layer(1.0, box(0, 1, 61, 21, 21)),
    ]


def button():
    lip = box(0, 0, 125, 39, 29)
    face = box(0, 5, 125, 34, 29)
    return 256, 84, [layer(DARK, lip), layer(1.0, face)]


def arrow():
    chevron = polygon([(0, 44), (42, 2), (42, -40), (0, 2), (-42, -40), (-42, 2)])
    return 96, 128, [layer(1.0, grow(chevron, 3.0))]


SPRITES = {
    "round_button": round_button,
    "haptic_on": haptic_on,
    "haptic_off": haptic_off,
    "sound_on": sound_on,
    "sound_off": sound_off,
    "hand": hand,
    "lightning": lightning,
    "fever_badge": fever_badge,
    "button": button,
    "arrow": arrow,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "sprites"))
    parser.add_argument("names", nargs="*", help="sprites to draw (all by default)")
    args = parser.parse_args()
    unknown = [name for name in args.names if name not in SPRITES]
    if unknown:
        sys.exit(f"unknown sprite(s): {', '.join(unknown)}; known: {', '.join(SPRITES)}")
    os.makedirs(args.out, exist_ok=True)
    for name in args.names or SPRITES:
        width, height, layers = SPRITES[name]()
        path = os.path.join(args.out, name + ".png")
        write_png(path, width, height, render(width, height, layers))
        print(f"{path}: {width} x {height}")


if __name__ == "__main__":
    main()
