#!/usr/bin/env python3
"""Writes the demo's tile map: a tileset image of four flat 16 x 16 tiles (grass, stone, water,
sand) and a 40 x 8 orthogonal TMX map using it, with zlib-compressed base64 layer data, a map
property and an object group. Run from the repository root; the files go to
app/resources/tilemap/.
"""
import base64
import os
import struct
import zlib

OUT = os.path.join("app", "resources", "tilemap")
TILE = 16
COLOURS = [(60, 180, 75), (120, 120, 130), (40, 100, 220), (230, 200, 100)]  # gids 1..4
GRASS, STONE, WATER, SAND = 1, 2, 3, 4
WIDTH, HEIGHT = 40, 8


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def tileset():
    row = []
    for colour in COLOURS:
        row.extend(list(colour) * TILE)
    return png(TILE * len(COLOURS), TILE, [row] * TILE)


def cells():
    # Top rows empty sky; a grass surface on row 5 with water pools; stone below.
    grid = [[0] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):
        grid[5][x] = WATER if x % 10 in (6, 7) else GRASS
        grid[6][x] = STONE
        grid[7][x] = STONE
    for x in range(3, WIDTH, 9):
        grid[4][x] = SAND
    return [gid for row in grid for gid in row]


def tmx():
    data = struct.pack("<%dI" % (WIDTH * HEIGHT), *cells())
    text = base64.b64encode(zlib.compress(data, 9)).decode()
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" tileheight="{TILE}">
 <properties>
  <property name="title" value="Meadow"/>
 </properties>
 <tileset firstgid="1" name="ground" tilewidth="{TILE}" tileheight="{TILE}">
  <image source="tiles.png" width="{TILE * len(COLOURS)}" height="{TILE}"/>
  <tile id="2"><properties><property name="kind" value="water"/></properties></tile>
 </tileset>
 <layer name="ground" width="{WIDTH}" height="{HEIGHT}">
  <data encoding="base64" compression="zlib">{text}</data>
 </layer>
 <objectgroup name="spots">
  <object name="pool" x="96" y="80" width="32" height="16"/>
 </objectgroup>
</map>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "tiles.png"), "wb") as f:
        f.write(tileset())
    with open(os.path.join(OUT, "meadow.tmx"), "w") as f:
        f.write(tmx())


if __name__ == "__main__":
    main()
