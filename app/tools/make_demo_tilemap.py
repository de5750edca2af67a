#!/usr/bin/env python3
"""Writes the demo's tile map, seen from the side: a tileset of textured 16 x 16 tiles (grass,
dirt, stone, water, tree trunk and leaves, a cobbled path, planks, flowers, sand) and a 60 x 22
orthogonal TMX map of rolling ground with pools, trees and a path, with zlib-compressed base64
layer data, a map property and an object group; and the two layers of the parallax background
behind it, far mountains and near hills.

    python3 app/tools/make_demo_tilemap.py app/resources
"""
import base64
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_assets import Canvas, rect, write_png  # noqa: E402

TILE = 16
WIDTH, HEIGHT = 60, 22
(GRASS, DIRT, STONE, WATER_TOP, WATER, TRUNK, LEAVES, PATH, PLANKS, FLOWERS, SAND) = range(1, 12)
COLUMNS = 8

GRASS_GREEN, GRASS_DARK = (70, 170, 60), (40, 120, 40)
DIRT_BROWN, DIRT_DARK = (140, 95, 55), (105, 70, 40)
STONE_GREY, STONE_DARK = (120, 120, 130), (85, 85, 95)
WATER_BLUE, WATER_DEEP, FOAM = (60, 130, 220), (40, 90, 190), (190, 220, 255)
BARK, BARK_DARK = (110, 72, 40), (80, 50, 28)
LEAF, LEAF_DARK = (50, 150, 60), (30, 105, 45)
COBBLE, COBBLE_DARK = (175, 165, 150), (120, 110, 100)
PLANK, PLANK_DARK = (190, 140, 80), (130, 90, 50)
SAND_YELLOW, SAND_DARK = (230, 205, 130), (200, 175, 105)


def speckle(c, x, y, base, dark, seed, count=10):
    rect(c, x, y, TILE, TILE, base)
    rng = random.Random(seed)
    for _ in range(count):
        rect(c, x + rng.randrange(TILE - 1), y + rng.randrange(TILE - 1), 2, 2, dark)


def paint_grass(c, x, y):
    speckle(c, x, y, DIRT_BROWN, DIRT_DARK, 1)
    rect(c, x, y, TILE, 5, GRASS_GREEN)
    for i in range(0, TILE, 3):
        rect(c, x + i, y + 5, 2, 2, GRASS_DARK)


def paint_stone(c, x, y):
    speckle(c, x, y, STONE_GREY, STONE_DARK, 3, 6)
    rect(c, x, y + 7, TILE, 1, STONE_DARK)
    rect(c, x + 5, y, 1, 7, STONE_DARK)
    rect(c, x + 11, y + 8, 1, 8, STONE_DARK)


def paint_water_top(c, x, y):
    rect(c, x, y + 4, TILE, TILE - 4, WATER_BLUE)
    for i in range(TILE):
        rect(c, x + i, y + 3 + int(1.5 + 1.5 * math.sin(i * 0.8)), 1, 1, FOAM)


def paint_trunk(c, x, y):
    rect(c, x + 4, y, 8, TILE, BARK)
    rect(c, x + 4, y, 2, TILE, BARK_DARK)
    rect(c, x + 8, y + 5, 2, 3, BARK_DARK)


def paint_leaves(c, x, y):
    rng = random.Random(7)
    rect(c, x, y, TILE, TILE, LEAF)
    for _ in range(14):
        rect(c, x + rng.randrange(TILE - 2), y + rng.randrange(TILE - 2), 3, 3, LEAF_DARK)


def paint_path(c, x, y):
    speckle(c, x, y, DIRT_BROWN, DIRT_DARK, 5)
    rect(c, x, y, TILE, 6, COBBLE_DARK)
    for i in range(0, TILE, 4):
        rect(c, x + i, y + 1, 3, 4, COBBLE)


def paint_planks(c, x, y):
    paint_water_top(c, x, y)
    rect(c, x, y + 2, TILE, 5, PLANK)
    rect(c, x, y + 6, TILE, 1, PLANK_DARK)
    rect(c, x + 7, y + 2, 1, 5, PLANK_DARK)
    rect(c, x + 2, y + 7, 2, 9, PLANK_DARK)
    rect(c, x + 12, y + 7, 2, 9, PLANK_DARK)


def paint_flowers(c, x, y):
    for i, colour in ((2, (240, 80, 90)), (7, (250, 220, 70)), (12, (240, 240, 250))):
        rect(c, x + i + 1, y + 10, 1, 6, GRASS_DARK)
        rect(c, x + i, y + 8, 3, 3, colour)


PAINTERS = {
    GRASS: paint_grass,
    DIRT: lambda c, x, y: speckle(c, x, y, DIRT_BROWN, DIRT_DARK, 2),
    STONE: paint_stone,
    WATER_TOP: paint_water_top,
    WATER: lambda c, x, y: speckle(c, x, y, WATER_BLUE, WATER_DEEP, 4, 6),
    TRUNK: paint_trunk,
    LEAVES: paint_leaves,
    PATH: paint_path,
    PLANKS: paint_planks,
    FLOWERS: paint_flowers,
    SAND: lambda c, x, y: speckle(c, x, y, SAND_YELLOW, SAND_DARK, 6),
}


def tileset():
    rows = (len(PAINTERS) + COLUMNS - 1) // COLUMNS
    page = Canvas(COLUMNS * TILE, rows * TILE)
    for gid, paint in PAINTERS.items():
        paint(page, (gid - 1) % COLUMNS * TILE, (gid - 1) // COLUMNS * TILE)
    return page


POOLS = [(9, 13), (29, 33)]         # columns of water, ends excluded
PATHS = [(3, 9), (36, 44)]
TREES = [1, 15, 21, 26, 47, 55]


def surface(x):
    """The row of the ground's top at column x (rows count down from the map's top)."""
    return 13 + int(round(1.2 * math.sin(x * 0.25)))


def cells():
    grid = [[0] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):
        pool = next((a for a, b in POOLS if a <= x < b), None) is not None
        top = surface(next((a for a, b in POOLS if a <= x < b), x))  # a pool's water is level
        path = any(a <= x < b for a, b in PATHS)
        grid[top][x] = WATER_TOP if pool else PATH if path else GRASS
        for y in range(top + 1, HEIGHT):
            grid[y][x] = (WATER if pool and y <= top + 2 else SAND if pool and y == top + 3
                          else DIRT if y <= top + 3 else STONE)
        if not pool and not path and x % 3 == 1 and x not in TREES:
            grid[top - 1][x] = FLOWERS
    for x in TREES:
        top = surface(x)
        for y in range(top - 3, top):
            grid[y][x] = TRUNK
        for y in range(top - 6, top - 3):
            for dx in (-1, 0, 1):
                grid[y][x + dx] = LEAVES
    return [gid for row in grid for gid in row]


def tmx(page):
    data = struct.pack("<%dI" % (WIDTH * HEIGHT), *cells())
    text = base64.b64encode(zlib.compress(data, 9)).decode()
    pool_x = POOLS[0][0] * TILE
    pool_y = surface(POOLS[0][0]) * TILE
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" tileheight="{TILE}">
 <properties>
  <property name="title" value="Meadow"/>
 </properties>
 <tileset firstgid="1" name="ground" tilewidth="{TILE}" tileheight="{TILE}">
  <image source="tiles.png" width="{page.width}" height="{page.height}"/>
  <tile id="{WATER_TOP - 1}"><properties><property name="kind" value="water"/></properties></tile>
 </tileset>
 <layer name="ground" width="{WIDTH}" height="{HEIGHT}">
  <data encoding="base64" compression="zlib">{text}</data>
 </layer>
 <objectgroup name="spots">
  <object name="pool" x="{pool_x}" y="{pool_y}" width="{(POOLS[0][1] - POOLS[0][0]) * TILE}" height="{TILE}"/>
 </objectgroup>
</map>
"""


def ridge(width, height, colour, peaks, seed, snow=None):
    """A band of hills or mountains: a ridge line over a filled body, transparent above."""
    page = Canvas(width, height)
    rng = random.Random(seed)
    phases = [rng.uniform(0, 2 * math.pi) for _ in peaks]
    for x in range(width):
        u = x / width * 2 * math.pi
        level = sum(a * math.sin(f * u + p) for (f, a), p in zip(peaks, phases))
        top = int(height * 0.45 - level * height * 0.4)
        top = max(1, min(height - 1, top))
        shade = tuple(max(0, v - (x * 7 % 5)) for v in colour)
        rect(page, x, top, 1, height - top, shade)
        if snow and top < height * snow:
            rect(page, x, top, 1, 3, (235, 240, 250))
    return page


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    folder = os.path.join(root, "tilemap")
    os.makedirs(folder, exist_ok=True)
    page = tileset()
    write_png(os.path.join(folder, "tiles.png"), page.width, page.height, page.pixels)
    with open(os.path.join(folder, "meadow.tmx"), "w") as out:
        out.write(tmx(page))
    # Whole-number frequencies, so each band repeats seamlessly end to end.
    mountains = ridge(256, 80, (120, 130, 170), [(2, 0.55), (5, 0.3), (11, 0.12)], 11, snow=0.35)
    write_png(os.path.join(folder, "mountains.png"), mountains.width, mountains.height, mountains.pixels)
    hills = ridge(256, 48, (70, 130, 90), [(3, 0.4), (7, 0.2)], 12)
    write_png(os.path.join(folder, "hills.png"), hills.width, hills.height, hills.pixels)


if __name__ == "__main__":
    main()
