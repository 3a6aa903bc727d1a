#!/usr/bin/env python3
"""Checks that a screenshot shows the scene and that the frame is neither blank nor black. For the race:
the world beyond the track in the top corners, the track low in the middle, the HUD's level label on its
dark backing in the top-right corner. For a kit sandbox scene (--sandbox): the arena's green ground
across the lower middle and the scene's white title at the top; with --feedback as well, the presentation
scene's red border down both sides and the emoji bubble (white, with a yellow face) above the figure's
head on the left. Reads the 8-bit RGB or RGBA PNGs the programs write with the standard library only (no
PIL on CI machines).

  --finish  a race's end: the chequered finish line crosses the whole view level (the end camera
            settled on a steady framing, not a tilted close-up) and the player's ground ring lies
            flat on the track (a wide ellipse, not a disc turned up with the body)
  --popup   a race's pop-up: its opaque card, with nothing of the race showing through it, and the
            bright title on it (the track check is left out: the card covers it)

usage: check_screenshot.py FILE.png [--sandbox [--feedback] | --finish | --popup] [--print X,Y ...]
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit, non-interlaced RGB(A) is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def average(image, x0, y0, x1, y1):
    """Mean RGB of the box given as fractions of the image, y from the top."""
    width, height, channels, rows = image
    total, count = [0, 0, 0], 0
    for y in range(int(y0 * height), max(int(y1 * height), int(y0 * height) + 1)):
        row = rows[y]
        for x in range(int(x0 * width), max(int(x1 * width), int(x0 * width) + 1)):
            for c in range(3):
                total[c] += row[x * channels + c]
            count += 1
    return tuple(v / count for v in total)


def brightest(image, x0, y0, x1, y1):
    """The largest channel sum of one pixel in the box given as fractions of the image, y from the top."""
    width, height, channels, rows = image
    best = 0
    for y in range(int(y0 * height), max(int(y1 * height), int(y0 * height) + 1)):
        row = rows[y]
        for x in range(int(x0 * width), max(int(x1 * width), int(x0 * width) + 1)):
            best = max(best, sum(row[x * channels + c] for c in range(3)))
    return best


def pixels(image, x0, y0, x1, y1):
    """The RGB pixels of the box given as fractions of the image, y from the top."""
    width, height, channels, rows = image
    for y in range(int(y0 * height), max(int(y1 * height), int(y0 * height) + 1)):
        row = rows[y]
        for x in range(int(x0 * width), max(int(x1 * width), int(x0 * width) + 1)):
            yield tuple(row[x * channels:x * channels + 3])


def chequer_rows(image, y0, y1):
    """Rows (fractions y0..y1) where dark and light pixels alternate right across the view: the
    number of rows whose light/dark changes are many and reach from the left fifth to the right
    fifth of the width."""
    width, height, channels, rows = image
    level_rows = 0
    for y in range(int(y0 * height), int(y1 * height)):
        row = rows[y]
        changes, first, last, state = 0, None, None, None
        for x in range(width):
            r, g, b = row[x * channels:x * channels + 3]
            bright = (r + g + b) / 3
            grey = max(r, g, b) - min(r, g, b) < 40
            now = "dark" if bright < 70 and grey else ("light" if bright > 200 and grey else None)
            if now and now != state:
                if state:
                    changes += 1
                    first = x if first is None else first
                    last = x
                state = now
        if changes >= 8 and first is not None and first < width * 0.2 and last > width * 0.8:
            level_rows += 1
    return level_rows


# The player's ground ring: the player's blue lightened, unlit, so its colour is exact on screen.
PLAYER_RING = (112, 175, 255)


def ring_shape(image):
    """Pixel count and width over height of the player's ring colour in the middle of the view."""
    width, height, channels, rows = image
    xs, ys = [], []
    for y in range(int(0.15 * height), int(0.8 * height)):
        row = rows[y]
        for x in range(int(0.1 * width), int(0.9 * width)):
            p = row[x * channels:x * channels + 3]
            if all(abs(p[c] - PLAYER_RING[c]) < 30 for c in range(3)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, 0.0
    return len(xs), (max(xs) - min(xs)) / (max(ys) - min(ys) + 1)


def check_race(image, expect, finish, popup):
    def differs(a, b, amount=60):
        return sum(abs(p - q) for p, q in zip(a, b)) > amount

    # Track: low in the middle, a lit, coloured surface (its colour is picked at random from the
    # levels' ground colours, some of them dark).
    track = average(image, 0.3, 0.78, 0.7, 0.95)
    if not popup:
        expect("track low in the middle", max(track) > 60 and max(track) - min(track) > 25, track)
    # Beyond the track: the top corners show sky or scenery, never the track's colour or nothing.
    for name, box in (("world top-left", (0.0, 0.0, 0.08, 0.04)), ("world top-right", (0.92, 0.0, 1.0, 0.04))):
        corner = average(image, *box)
        expect(name, max(corner) > 60 and (popup or differs(corner, track)), corner)
    # HUD: the level label's dark backing in the top-right corner, its bright number on it (a
    # pop-up's shade dims it a little).
    label = list(pixels(image, 0.73, 0.02, 0.96, 0.075))
    mean = sum(sum(p) for p in label) / (3 * len(label))
    top = max(sum(p) / 3 for p in label)
    expect("level label at the top right", mean < 120 and top > (150 if popup else 190), (mean, top))

    if finish:
        rows = chequer_rows(image, 0.2, 0.8)
        expect("the finish line crosses the view level", rows >= 6, (rows,))
        count, aspect = ring_shape(image)
        expect("the player's ring lies flat", count > 200 and aspect > 1.3, (count, aspect * 100))
    if popup:
        # The card's left margin, beside its texts: one solid colour, dark, nothing of the race in it.
        margin = list(pixels(image, 0.15, 0.6, 0.2, 0.85))
        lo = [min(p[c] for p in margin) for c in range(3)]
        hi = [max(p[c] for p in margin) for c in range(3)]
        expect("the card is opaque", max(h - l for h, l in zip(hi, lo)) < 12 and max(hi) < 90, lo + hi)
        title = list(pixels(image, 0.2, 0.55, 0.8, 0.6))
        lit = sum(1 for p in title if max(p) > 200)
        expect("the card has its title", lit > 200, (lit,))


def check_sandbox(image, expect):
    # Ground: most of a grid of samples across the lower middle is the arena's green (the player's body,
    # obstacles and the on-screen joystick cover the rest).
    samples = [average(image, 0.05 + x * 0.9 / 8, 0.5 + y * 0.35 / 4, 0.06 + x * 0.9 / 8, 0.51 + y * 0.35 / 4)
               for x in range(8) for y in range(4)]
    green = [s for s in samples if s[1] > s[0] + 20 and s[1] > s[2] + 20]
    expect("arena ground below the middle", len(green) >= len(samples) // 2, (len(green), len(samples), 0))
    # Title: white letters on something darker near the top centre.
    title = average(image, 0.3, 0.015, 0.7, 0.055)
    expect("title at the top", brightest(image, 0.3, 0.015, 0.7, 0.055) >= 690 and sum(title) < 690, title)


def check_feedback(image, expect):
    # The wrong-action border: red down the middle of both side edges.
    for name, box in (("border on the left", (0.0, 0.45, 0.03, 0.55)), ("border on the right", (0.97, 0.45, 1.0, 0.55))):
        r, g, b = average(image, *box)
        expect(name, r > 170 and g < 110 and b < 110, (r, g, b))
    # The emoji bubble: a white background holding a yellow face, up and left of the screen's middle.
    box = (0.27, 0.32, 0.49, 0.45)
    white = brightest(image, *box)
    expect("emoji bubble", white >= 735, (white, 0, 0))
    width, height, channels, rows = image
    yellow = 0
    for y in range(int(box[1] * height), int(box[3] * height)):
        row = rows[y]
        for x in range(int(box[0] * width), int(box[2] * width)):
            r, g, b = row[x * channels:x * channels + 3]
            yellow += 1 if r > 200 and g > 150 and b < 100 else 0
    expect("a face in the bubble", yellow > 200, (yellow, 0, 0))


def main(argv):
    paths = [a for a in argv[1:] if not a.startswith("--") and "," not in a]
    if not paths:
        print(__doc__)
        return 2
    image = read_png(paths[0])
    failures = []

    def expect(name, ok, detail):
        shown = ", ".join(f"{v:.0f}" for v in detail)
        print(f"  {name}: ({shown}) {'ok' if ok else 'FAIL'}")
        if not ok:
            failures.append(name)

    if "--sandbox" in argv:
        check_sandbox(image, expect)
        if "--feedback" in argv:
            check_feedback(image, expect)
    else:
        check_race(image, expect, "--finish" in argv, "--popup" in argv)
    # Not blank: the frame has real variation.
    samples = [average(image, x / 8, y / 8, x / 8 + 0.01, y / 8 + 0.01) for x in range(8) for y in range(8)]
    spread = max(sum(s) for s in samples) - min(sum(s) for s in samples)
    expect("not blank or black", spread > 150 and max(sum(s) for s in samples) > 200, (spread, 0, 0))

    for point in argv[2:]:
        if point.startswith("--"):
            continue
        x, y = (float(v) for v in point.split(","))
        print(f"  at {x},{y}:", average(image, x, y, x + 0.01, y + 0.01))
    if failures:
        print(f"{paths[0]}: FAILED: {', '.join(failures)}")
        return 1
    print(f"{paths[0]}: shows the scene")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
