#!/usr/bin/env python3
"""Writes the shipped level files (assets/levels/level01.json ... and catalogue.json).

The difficulty curve lives in the table below: per level the track length, the bots racing, a
difficulty from which the bots' run speed and throw range and the walls' spacing follow, and how the
walls are laid out. Walls are placed from a seeded random source per level, so running the script
again gives the same files; edit the table (or the layout rules) and run it again, then check the
curve with `kunai-race --balance`.

The difficulties (and a few layout seeds) were set by tools/tune_levels.py, which plays the report
level by level, first to last, until the skilled autoplayer's mid-session win rate over seeds 1 to 30
lies near a line from nearly 100 % at the first level to 50 % at the last. A level's mid-session
figures depend on its own content and on the race before it (the bots' throw clocks carry over), and
its wall layout makes it easier or harder by itself, so the difficulties do not rise evenly. Run it
again when a change alters races.

Usage: tools/make_levels.py [assets/levels]
"""
import json
import random
import sys
from pathlib import Path

# The lanes the walls stand in (x of their centre); the player starts in the middle one.
LEFT, MIDDLE, RIGHT = -3.0, 0.0, 3.0

# name, colours (ground, wall), track length (m), bots racing, the difficulty (0 to 1: the bots'
# run speed and throw range from BOT_SPEED[0] and BOT_REACH[0] to BOT_SPEED[1] and BOT_REACH[1], the
# later bots a little stronger than the first, and the gaps between walls from GAPS[0] to GAPS[1],
# as wide gaps favour the bots, whose reach is longer than the player's), the share of walls that
# come as a close pair (two in a lane a few metres apart, a chance to chain two pulls into fever),
# the share that slide across the track, the share that stand in the middle lane, and the seed of
# the walls' random placement (another seed, another layout of the same kind).
LEVELS = [
    ("Warm-up", "#5fb3e6", "#f2c14e", 225, 1, 0.050, 0.30, 0.00, 0.20, 1000),
    ("First Rival", "#6cc3a0", "#f28f3b", 232, 1, 0.372, 0.30, 0.00, 0.20, 1001),
    ("Two on the Line", "#8e7cc3", "#ffd166", 236, 2, 0.552, 0.35, 0.05, 0.15, 1102),
    ("Sliding Door", "#4f9dde", "#ef476f", 240, 2, 0.504, 0.35, 0.10, 0.15, 1003),
    ("Scatter", "#77c4d3", "#f6ae2d", 244, 2, 0.848, 0.35, 0.10, 0.15, 1004),
    ("Three's a Crowd", "#9bc53d", "#e55934", 248, 3, 0.790, 0.35, 0.15, 0.15, 1005),
    ("Zigzag", "#5c80bc", "#f4d35e", 252, 3, 0.933, 0.40, 0.15, 0.10, 1006),
    ("Shifting Gates", "#48a9a6", "#d4b483", 256, 3, 0.741, 0.40, 0.20, 0.10, 1007),
    ("Long Haul", "#c97b84", "#f2e394", 260, 3, 0.610, 0.40, 0.20, 0.10, 1008),
    ("Full Field", "#3d5a80", "#ee6c4d", 264, 4, 0.832, 0.40, 0.25, 0.10, 1009),
    ("Rush Hour", "#2a9d8f", "#e9c46a", 266, 4, 0.712, 0.40, 0.25, 0.10, 1010),
    ("Gauntlet", "#6d597a", "#e56b6f", 270, 4, 0.883, 0.40, 0.30, 0.10, 1011),
    ("Maelstrom", "#355070", "#eaac8b", 272, 4, 0.611, 0.40, 0.30, 0.10, 1012),
    ("Final Sprint", "#264653", "#f4a261", 275, 4, 0.796, 0.40, 0.35, 0.10, 1013),
]

# The bots' run speed (m/s) and throw range (m) at difficulty 0 and 1, within what the characters
# allow (Tuning::BotLimits); each later bot of a level runs BOT_SPEED_STEP faster and throws
# BOT_REACH_STEP further than the one before.
BOT_SPEED = (5.0, 9.7)
BOT_REACH = (12, 27)
BOT_SPEED_STEP = 0.1
BOT_REACH_STEP = 1.0
# The gaps between walls (m, min and max) at difficulty 0 and 1, rounded to half metres.
GAPS = ((12, 17), (19, 26))

WALL_SIZE = [3.0, 3.0, 0.6]
# The second wall of a pair stands this far behind the first, in the same lane.
PAIR_GAP = 5.5
# No wall in the first and last metres of a track.
FIRST_WALL = 14
LAST_WALL_BEFORE_FINISH = 8


def lerp(ends, t):
    return ends[0] + t * (ends[1] - ends[0])


def round1(value):
    return round(value, 1)


def layout(seed, length, gaps, pair_share, mover_share, middle_share):
    rng = random.Random(seed)
    walls = []
    z = FIRST_WALL
    lane = rng.choice([LEFT, RIGHT])
    while z < length - LAST_WALL_BEFORE_FINISH:
        roll = rng.random()
        if roll < middle_share:
            x = MIDDLE
        else:
            # Mostly the other side from the last wall, so the target has to be picked.
            lane = -lane if rng.random() < 0.7 else lane
            x = lane
        mover = x != MIDDLE and rng.random() < mover_share
        walls.append({"position": [x, 0, round1(z)], "size": WALL_SIZE, **({"mover": True} if mover else {})})
        if not mover and rng.random() < pair_share and z + PAIR_GAP < length - LAST_WALL_BEFORE_FINISH:
            z += PAIR_GAP
            walls.append({"position": [x, 0, round1(z)], "size": WALL_SIZE})
        z += rng.uniform(*gaps)
    return walls


def write_levels(out, levels):
    """Writes the level files of the table rows `levels` and their catalogue into the folder `out`."""
    names = []
    for index, (name, ground, wall, length, bots, difficulty, pairs, movers, middle, seed) in enumerate(levels):
        speed = lerp(BOT_SPEED, difficulty)
        reach = lerp(BOT_REACH, difficulty)
        gaps = tuple(round(2 * lerp((low, high), difficulty)) / 2 for low, high in zip(*GAPS))
        speeds = [round(speed + i * BOT_SPEED_STEP, 2) for i in range(bots)]
        reaches = [round(reach + i * BOT_REACH_STEP, 1) for i in range(bots)]
        level = {
            "name": name,
            "botCount": bots,
            "track": {"start": 0, "finish": length, "width": 12},
            "colors": {"ground": ground, "wall": wall, "finish": "#ffffff"},
            "walls": layout(seed, length, gaps, pairs, movers, middle),
            "bots": [{"runSpeed": s, "throwDistance": r} for s, r in zip(speeds, reaches)],
        }
        file = f"level{index + 1:02d}.json"
        names.append(file)
        (out / file).write_text(format_level(level))
    catalogue = {"levels": names, "repeatLevelIndex": 1, "fixedLevelIndex": -1}
    (out / "catalogue.json").write_text(json.dumps(catalogue, indent=2) + "\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "levels"
    write_levels(out, LEVELS)


def format_level(level):
    # One wall and one bot a line, as the hand-written files were.
    lines = ["{"]
    lines.append(f'  "name": {json.dumps(level["name"])},')
    lines.append(f'  "botCount": {level["botCount"]},')
    lines.append(f'  "track": {json.dumps(level["track"])},')
    lines.append(f'  "colors": {json.dumps(level["colors"])},')
    lines.append('  "walls": [')
    lines.append(",\n".join("    " + json.dumps(w) for w in level["walls"]))
    lines.append("  ],")
    lines.append('  "bots": [')
    lines.append(",\n".join("    " + json.dumps(b) for b in level["bots"]))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
