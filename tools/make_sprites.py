#!/usr/bin/env python3
"""Draws the HUD and world sprites to assets/sprites/<name>.png, and the application icon.

Most sprites are white (or grey for rims, outlines and lips) on a transparent background: the renderer
multiplies the image by the element's colour, so the shapes are tinted in the game. The emoji faces carry
their own colours and are drawn with a white tint. Shapes are signed
distance functions in pixels (negative inside); the alpha of a pixel is its coverage, so edges are
anti-aliased. Standard library only (no PIL on CI machines).

The application icon is in colour: a list of filled and stroked shapes in a 256-unit square, drawn
both as PNGs in the desktop's usual sizes and as an SVG from the same list, into
dist/icons/hicolor/<N>x<N>/apps/ and dist/icons/hicolor/scalable/apps/ (--icons).

usage: make_sprites.py [--out DIR] [NAME ...]
       make_sprites.py --icons [--icon-out DIR]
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


def layer(colour, shape, soft=1.0, alpha=1.0):
    """colour: a grey 0..1 or an (r, g, b) triple 0..1; soft is the width of the edge ramp in pixels
    (1 = crisp anti-aliasing)."""
    if not isinstance(colour, tuple):
        colour = (colour, colour, colour)
    return (colour, shape, soft, alpha)


def render(width, height, layers):
    """Composites the layers (straight alpha) and returns RGBA rows, top row first."""
    rows = []
    for row in range(height):
        y = height * 0.5 - (row + 0.5)
        line = bytearray()
        for column in range(width):
            x = column + 0.5 - width * 0.5
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            nearest, nearest_colour = float("inf"), (1.0, 1.0, 1.0)
            for layer_colour, shape, soft, layer_alpha in layers:
                d = shape(x, y)
                if d < nearest:
                    nearest, nearest_colour = d, layer_colour
                cover = max(0.0, min(1.0, 0.5 - d / soft)) * layer_alpha
                if cover <= 0.0:
                    continue
                out = cover + alpha * (1.0 - cover)
                colour = tuple((lc * cover + c * alpha * (1.0 - cover)) / out for lc, c in zip(layer_colour, colour))
                alpha = out
            # Transparent texels keep the colour of the nearest shape, so linear filtering does not
            # darken the edge.
            if alpha <= 0.0:
                colour = nearest_colour
            line += bytes(tuple(int(round(c * 255)) for c in colour) + (int(round(alpha * 255)),))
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


def aim_marker():
    """The keyboard and controller aim, lying on the track: a ring with four ticks and a centre dot,
    white in a dark rim so it reads on light and dark tracks alike."""
    ring = outline(disc(0, 0, 44), 6.0)
    ticks = [capsule(0, 34, 0, 56, 5.0), capsule(0, -34, 0, -56, 5.0),
             capsule(34, 0, 56, 0, 5.0), capsule(-34, 0, -56, 0, 5.0)]
    shape = union(ring, disc(0, 0, 9), *ticks)
    return 128, 128, [layer(0.12, grow(shape, 4.5), soft=2.0, alpha=0.85), layer(1.0, shape)]


# The emoji faces of the reaction bubble, in their own colours.
EMOJI_FACE = (1.0, 0.80, 0.22)
EMOJI_FACE_RIM = (0.86, 0.52, 0.10)
EMOJI_ANGRY_FACE = (1.0, 0.50, 0.26)
EMOJI_ANGRY_RIM = (0.80, 0.22, 0.10)
EMOJI_INK = (0.30, 0.17, 0.08)
EMOJI_MOUTH = (0.50, 0.10, 0.10)
EMOJI_TONGUE = (0.96, 0.42, 0.46)
EMOJI_TEAR = (0.36, 0.68, 1.0)
EMOJI_WHITE = (1.0, 1.0, 1.0)


def face(face=EMOJI_FACE, rim=EMOJI_FACE_RIM):
    return [layer(rim, disc(0, 0, 59)), layer(face, disc(0, 0, 54)),
            layer(EMOJI_WHITE, disc(-20, 30, 9), soft=6.0, alpha=0.35)]


def both(shape):
    """The shape and its mirror image across the vertical axis (eyes, brows, cheeks)."""
    return union(shape, mirror_x(shape))


def open_mouth(cy, radius, depth):
    """A D-shaped open mouth below the line y = cy: the lower part of a disc."""
    return intersect(disc(0, cy, radius), box(0, cy - depth * 0.5, radius + 2, depth * 0.5))


def emoji_happy():
    eyes = both(capsule(20, 12, 20, 26, 6.5))
    smile = arc(0, 6, 32, 205, 335, 4.5)
    return 128, 128, face() + [layer(EMOJI_INK, union(eyes, smile))]


def emoji_sad():
    eyes = both(capsule(20, 10, 20, 20, 6))
    brows = both(capsule(12, 33, 30, 27, 3.2))
    frown = arc(0, -44, 24, 35, 145, 4.5)
    return 128, 128, face() + [layer(EMOJI_INK, union(eyes, brows, frown))]


def emoji_angry():
    brows = both(capsule(8, 22, 34, 34, 4.5))
    eyes = both(disc(20, 10, 6.5))
    frown = arc(0, -46, 26, 40, 140, 5)
    return 128, 128, face(EMOJI_ANGRY_FACE, EMOJI_ANGRY_RIM) + [layer(EMOJI_INK, union(brows, eyes, frown))]


def emoji_thinking():
    eyes = union(disc(-20, 14, 6.5), disc(20, 18, 6.5))
    brows = union(capsule(-30, 30, -12, 30, 3.2), capsule(12, 38, 30, 34, 3.2))
    mouth = capsule(-16, -26, 14, -20, 4)
    hand = union(capsule(-14, -48, 18, -40, 9), capsule(10, -40, 20, -24, 6))
    return 128, 128, face() + [layer(EMOJI_INK, union(eyes, brows, mouth)), layer(EMOJI_FACE_RIM, grow(hand, 3)),
                               layer(EMOJI_FACE, hand)]


def emoji_laughing():
    eyes = both(arc(20, 12, 10, 20, 160, 4))
    mouth = open_mouth(-2, 34, 30)
    tongue = intersect(disc(0, -40, 16), mouth)
    tears = both(capsule(44, 8, 50, -10, 6))
    return 128, 128, face() + [layer(EMOJI_INK, union(eyes, grow(mouth, 3))), layer(EMOJI_MOUTH, mouth),
                               layer(EMOJI_TONGUE, tongue), layer(EMOJI_TEAR, tears)]


def emoji_crying():
    eyes = both(arc(20, 22, 9, 200, 340, 3.8))
    brows = both(capsule(12, 34, 30, 28, 3.2))
    mouth = intersect(disc(0, -36, 20), box(0, -24, 22, 12))
    tears = both(union(capsule(20, 8, 22, -40, 6), disc(22, -44, 8)))
    return 128, 128, face() + [layer(EMOJI_INK, union(eyes, brows, grow(mouth, 3))), layer(EMOJI_MOUTH, mouth),
                               layer(EMOJI_TEAR, tears)]


def emoji_bored():
    lids = both(capsule(10, 18, 30, 18, 3.5))
    pupils = both(intersect(disc(20, 18, 7), box(20, 12, 8, 6)))
    mouth = capsule(-16, -26, 16, -26, 4)
    return 128, 128, face() + [layer(EMOJI_INK, union(lids, pupils, mouth))]


def emoji_surprised():
    whites = both(disc(20, 14, 11))
    pupils = both(disc(20, 13, 5.5))
    brows = both(arc(20, 24, 16, 60, 120, 3.2))
    mouth = disc(0, -28, 13)
    return 128, 128, face() + [layer(EMOJI_INK, union(both(grow(disc(20, 14, 11), 2.5)), brows, grow(mouth, 3))),
                               layer(EMOJI_WHITE, whites), layer(EMOJI_INK, pupils), layer(EMOJI_MOUTH, mouth)]


def bubble():
    """The round speech bubble behind an emoji, its tail at the lower left."""
    tail = polygon([(-34, -22), (-8, -34), (-46, -60)])
    body = union(box(0, 6, 56, 50, 34), tail)
    return 128, 128, [layer(DARK, grow(body, 3.0)), layer(1.0, body)]


def bubble_wide():
    """The speech bubble of the typed messages."""
    tail = polygon([(-70, -20), (-40, -36), (-86, -60)])
    body = union(box(0, 8, 122, 46, 40), tail)
    return 256, 128, [layer(DARK, grow(body, 3.0)), layer(1.0, body)]


def wave():
    """The coloured wave under an object: a bright rim round a faint fill, stretched to the object."""
    plate = box(0, 0, 60, 60, 22)
    return 128, 128, [layer(1.0, plate, alpha=0.3), layer(1.0, outline(grow(plate, -6), 5.0), soft=6.0)]


def wrong_border():
    """A screen-filling frame that glows inwards; drawn at a portrait screen's proportions."""
    frame = subtract(box(0, 0, 80, 140), box(0, 0, 57, 109, 14))
    return 135, 240, [layer(1.0, frame, soft=14.0)]


def panel():
    """A rounded backing for HUD panels (stretched to the panel's size)."""
    return 128, 128, [layer(1.0, box(0, 0, 62, 62, 22))]


def card():
    """The pop-ups' card: a rounded face on a darker lip."""
    lip = box(0, -3, 124, 140, 30)
    top = box(0, 3, 124, 138, 30)
    return 256, 288, [layer(DARK, lip), layer(1.0, top)]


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
    "aim_marker": aim_marker,
    "emoji_happy": emoji_happy,
    "emoji_sad": emoji_sad,
    "emoji_angry": emoji_angry,
    "emoji_thinking": emoji_thinking,
    "emoji_laughing": emoji_laughing,
    "emoji_crying": emoji_crying,
    "emoji_bored": emoji_bored,
    "emoji_surprised": emoji_surprised,
    "bubble": bubble,
    "bubble_wide": bubble_wide,
    "wave": wave,
    "wrong_border": wrong_border,
    "panel": panel,
    "card": card,
}

# ---------------------------------------------------------------------------------------------------
# The application icon: shapes in a 256 x 256 square with y DOWN (as in SVG), painted in order. Each
# is (kind, geometry, fill, stroke, stroke width); fill or stroke may be None. A stroke is centred on
# the outline, as SVG draws it.

ICON_ID = "com.osprelgames.KunaiRace"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

SKY = "#1f5fb8"
SKY_EDGE = "#123d7a"
ROPE = "#ff9f1c"
STEEL = "#eef2f7"
STEEL_SHADE = "#aab6c6"
INK = "#1b1d26"
GRIP = "#3a3442"


def kunai_points():
    """The blade as a kite from the guard to the tip, and its shaded half."""
    base, tip = (136.0, 120.0), (214.0, 42.0)
    widest = (base[0] + 0.33 * (tip[0] - base[0]), base[1] + 0.33 * (tip[1] - base[1]))
    half = 22.0 / math.sqrt(2.0)
    side_a = (widest[0] + half, widest[1] + half)
    side_b = (widest[0] - half, widest[1] - half)
    return [tip, side_a, base, side_b], [tip, side_a, base]


def bezier(p0, p1, p2, p3, steps):
    """Points along a cubic Bezier curve, rounded to tenths (short SVG text)."""
    points = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        points.append(tuple(round(a * p0[k] + b * p1[k] + c * p2[k] + d * p3[k], 1) for k in (0, 1)))
    return points


# The rope trails from the ring to the lower left corner in one loose wave.
ICON_ROPE = bezier((30, 228), (44, 150), (78, 226), (92, 166), 16)


def icon_shapes():
    blade, shade = kunai_points()
    return [
        ("rrect", (128, 128, 120, 120, 46), SKY, SKY_EDGE, 8),
        ("polyline", ICON_ROPE, None, ROPE, 11),
        ("circle", (96, 160, 15), None, INK, 14),
        ("circle", (96, 160, 15), None, STEEL, 6),
        ("polyline", [(108, 148), (140, 116)], None, INK, 24),
        ("polyline", [(108, 148), (140, 116)], None, GRIP, 14),
        ("polygon", blade, STEEL, INK, 6),
        ("polygon", shade, STEEL_SHADE, None, 0),
    ]


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def icon_sdf(kind, geometry):
    """The shape as a distance function in icon units; (x, y) with y down."""
    if kind == "rrect":
        cx, cy, hw, hh, r = geometry
        return box(cx, cy, hw, hh, r)
    if kind == "circle":
        cx, cy, r = geometry
        return disc(cx, cy, r)
    if kind == "polygon":
        return polygon(list(geometry))
    if kind == "polyline":
        points = list(geometry)
        return union(*[capsule(a[0], a[1], b[0], b[1], 0.0) for a, b in zip(points, points[1:])])
    raise ValueError(kind)


def icon_layers():
    """(rgb, distance function, alpha) layers: a stroke is the shape grown by half its width, the fill
    the shape shrunk by half of it, so the pair looks as SVG paints fill then stroke."""
    layers = []
    for kind, geometry, fill, stroke, width in icon_shapes():
        shape = icon_sdf(kind, geometry)
        open_line = kind == "polyline" or (kind == "circle" and fill is None)
        if kind == "circle" and fill is None:
            shape = outline(shape, width / 2.0)
        elif kind == "polyline":
            shape = grow(shape, width / 2.0)
        if stroke and not open_line:
            layers.append((hex_colour(stroke), grow(shape, width / 2.0)))
        if fill:
            layers.append((hex_colour(fill), grow(shape, -width / 2.0) if stroke else shape))
        elif open_line:
            layers.append((hex_colour(stroke), shape))
    return layers


def render_icon(size):
    scale = size / 256.0
    layers = icon_layers()
    rows = []
    for row in range(size):
        y = (row + 0.5) / scale
        line = bytearray()
        for column in range(size):
            x = (column + 0.5) / scale
            rgb, alpha = (0.0, 0.0, 0.0), 0.0
            for colour, shape in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y) * scale))
                if cover <= 0.0:
                    continue
                out = cover + alpha * (1.0 - cover)
                rgb = tuple((c * cover + p * alpha * (1.0 - cover)) / out for c, p in zip(colour, rgb))
                alpha = out
            line += bytes([int(round(c * 255)) for c in rgb] + [int(round(alpha * 255))])
        rows.append(bytes(line))
    return rows


def icon_svg():
    def points(geometry):
        return " ".join(f"{x:g},{y:g}" for x, y in geometry)

    body = []
    for kind, geometry, fill, stroke, width in icon_shapes():
        paint = f'fill="{fill or "none"}"'
        if stroke:
            paint += f' stroke="{stroke}" stroke-width="{width:g}" stroke-linecap="round" stroke-linejoin="round"'
        if kind == "rrect":
            cx, cy, hw, hh, r = geometry
            body.append(f'<rect x="{cx - hw:g}" y="{cy - hh:g}" width="{2 * hw:g}" height="{2 * hh:g}" '
                        f'rx="{r:g}" {paint}/>')
        elif kind == "circle":
            cx, cy, r = geometry
            body.append(f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" {paint}/>')
        elif kind == "polygon":
            body.append(f'<polygon points="{points(geometry)}" {paint}/>')
        elif kind == "polyline":
            body.append(f'<polyline points="{points(geometry)}" {paint}/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '  <title>Kunai Race</title>\n' + "".join(f"  {line}\n" for line in body) + "</svg>\n")


def write_icons(out):
    for size in ICON_SIZES:
        folder = os.path.join(out, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, ICON_ID + ".png")
        write_png(path, size, size, render_icon(size))
        print(f"{path}: {size} x {size}")
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, ICON_ID + ".svg")
    with open(path, "w", encoding="utf-8") as svg:
        svg.write(icon_svg())
    print(f"{path}: scalable")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "sprites"))
    parser.add_argument("names", nargs="*", help="sprites to draw (all by default)")
    parser.add_argument("--icons", action="store_true", help="draw the application icon instead")
    parser.add_argument("--icon-out", default=os.path.join(root, "dist", "icons"))
    args = parser.parse_args()
    if args.icons:
        write_icons(args.icon_out)
        return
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
