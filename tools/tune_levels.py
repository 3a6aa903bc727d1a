#!/usr/bin/env python3
"""Tunes the difficulty column of tools/make_levels.py against the balance report.

Level by level, first to last, it writes the levels up to that one into a scratch folder, plays the
report's skilled finger over them (`kunai-race --balance --fingers skilled`) and moves the level's
difficulty until the skilled autoplayer's mid-session win rate lies within --band points of a line
from --top at the first level to --bottom at the last (and no more than --band above the level
before), with a median race of 16 to 39 s and, from the third level on, a fever in most races. A
level's mid-session race follows the races of the levels before it and of no later one, so a tuned
level stays tuned while the later ones are tuned. Where no difficulty gives the figures, it tries
another layout seed; where none does, it keeps the closest and says so. At the end it rewrites the
table in tools/make_levels.py and the level files; check the whole report after it.

A change that alters races (the characters' tuning, the autoplayer, the walls) shifts the curve: run
this again then. It takes a few minutes (a report of the first k levels per try).

Usage: tools/tune_levels.py [--exe build/kunai-race] [--from N] [--top 97] [--bottom 50] [--band 4]
"""
import argparse
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))
import make_levels  # noqa: E402

# Row fields of make_levels.LEVELS.
DIFFICULTY, SEED = 5, 9
TRIES = 12
# Tries with one layout seed before the next is tried.
TRIES_PER_SEED = 6
SEED_STEP = 100
# Win-rate points per unit of difficulty, for the first step (harder levels are won less).
DEFAULT_SLOPE = -60.0
MEDIAN_RANGE = (16, 39)


def skilled_rows(exe, levels, seeds):
    with tempfile.TemporaryDirectory() as folder:
        make_levels.write_levels(Path(folder), levels)
        out = subprocess.run([exe, "--balance", "--seeds", str(seeds), "--fingers", "skilled", "--json",
                              "--levels", folder], capture_output=True, text=True, check=True).stdout
    return {row["level"]: row for row in json.loads(out)["rows"] if row["start"] == "mid-session"}


def band(index, count, before, args):
    line = args.top - index * (args.top - args.bottom) / (count - 1)
    low, high = line - args.band, min(line + args.band, before + args.band)
    return (max(low, 90), 100) if index == 0 else (low, high)


def meets(row, index, low, high):
    win = row["winRate"] * 100
    fever = row["feverRaces"] / row["races"]
    return (low <= win <= high and MEDIAN_RANGE[0] <= row["time"]["median"] <= MEDIAN_RANGE[1]
            and (index < 2 or fever > 0.6))


def tune_level(index, levels, before, args):
    """Sets levels[index]'s difficulty (and seed); returns its win rate."""
    count = len(levels)
    low, high = band(index, count, before, args)
    goal = (low + high) / 2
    tried = []  # (distance from the band, row fields, win rate)
    points = []
    for attempt in range(TRIES):
        row = list(levels[index])
        figures = skilled_rows(args.exe, levels[:max(index + 1, 2)], args.seeds)[index + 1]
        win = figures["winRate"] * 100
        ok = meets(figures, index, low, high)
        print(f"level {index + 1}: difficulty {row[DIFFICULTY]:.3f} seed {row[SEED]}: wins {win:.0f} % "
              f"(band {low:.0f}-{high:.0f}), median {figures['time']['median']:.1f} s"
              + (" ok" if ok else ""), flush=True)
        if ok:
            return win
        tried.append((abs(win - goal), tuple(row), win))
        points.append((row[DIFFICULTY], win))
        slope = DEFAULT_SLOPE
        if len(points) >= 2:
            (d1, w1), (d2, w2) = points[-2:]
            if abs(d2 - d1) > 1e-6 and (w2 - w1) / (d2 - d1) < DEFAULT_SLOPE / 3:
                slope = (w2 - w1) / (d2 - d1)
        wanted = row[DIFFICULTY] + (goal - win) / slope
        stuck = (wanted > 1 and row[DIFFICULTY] >= 0.999) or (wanted < 0 and row[DIFFICULTY] <= 0.001)
        if stuck or len(points) == TRIES_PER_SEED:
            row[SEED] += SEED_STEP
            points = []
            wanted = min(max(row[DIFFICULTY], 0.05), 0.95)
        row[DIFFICULTY] = round(min(max(wanted, 0.0), 1.0), 3)
        levels[index] = tuple(row)
    _, best, win = min(tried)
    levels[index] = best
    print(f"level {index + 1}: no difficulty met the figures; kept {best[DIFFICULTY]:.3f} seed {best[SEED]} "
          f"({win:.0f} %)", flush=True)
    return win


def rewrite_table(levels):
    path = TOOLS / "make_levels.py"
    text = path.read_text()
    for row in levels:
        pattern = re.compile(r"(\(" + re.escape(json.dumps(row[0])) + r"(?:, [^,]+){4}, )[\d.]+(, [\d.]+, [\d.]+, [\d.]+, )\d+\)")
        text, found = pattern.subn(lambda m: f"{m.group(1)}{row[DIFFICULTY]:.3f}{m.group(2)}{row[SEED]})", text)
        if found != 1:
            sys.exit(f"cannot find the row of {row[0]} in {path}")
    path.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=str(TOOLS.parent / "build" / "kunai-race"))
    parser.add_argument("--from", dest="first", type=int, default=1, help="first level to tune (1-based)")
    parser.add_argument("--top", type=float, default=97, help="win rate (%%) aimed at for the first level")
    parser.add_argument("--bottom", type=float, default=50, help="win rate (%%) aimed at for the last level")
    parser.add_argument("--band", type=float, default=4, help="points either side of the line")
    parser.add_argument("--seeds", type=int, default=30)
    args = parser.parse_args()

    levels = list(make_levels.LEVELS)
    before = 100.0
    if args.first > 1:
        before = skilled_rows(args.exe, levels[:max(args.first - 1, 2)], args.seeds)[args.first - 1]["winRate"] * 100
    for index in range(args.first - 1, len(levels)):
        before = tune_level(index, levels, before, args)
    rewrite_table(levels)
    make_levels.write_levels(TOOLS.parent / "assets" / "levels", levels)
    print("tools/make_levels.py and assets/levels rewritten; check them with kunai-race --balance")


if __name__ == "__main__":
    main()
