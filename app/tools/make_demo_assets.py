#!/usr/bin/env python3
"""Draws the demo game's images: a sprite sheet with its frame list and a bitmap font with
its description file. Pure Python (zlib only), so it runs anywhere the build runs.

    python3 app/tools/make_demo_assets.py app/resources
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: bytearray of RGBA rows, top row first."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        at = (y * self.width + x) * 4
        old_a = self.pixels[at + 3] / 255.0
        out_a = alpha + old_a * (1 - alpha)
        for i in range(3):
            old = self.pixels[at + i] / 255.0 * old_a
            value = (rgb[i] / 255.0 * alpha + old * (1 - alpha)) / out_a
            self.pixels[at + i] = int(round(value * 255))
        self.pixels[at + 3] = int(round(out_a * 255))

    def fill_shape(self, left, top, size, inside, colour, samples=4):
        """Fills the cells of a size x size box where inside(u, v) holds, u and v in -1..1,
        with coverage from samples x samples points per pixel."""
        for y in range(size):
            for x in range(size):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        u = ((x + (sx + 0.5) / samples) / size) * 2 - 1
                        v = ((y + (sy + 0.5) / samples) / size) * 2 - 1
                        hits += inside(u, v)
                self.blend(left + x, top + y, colour(x / size, y / size), hits / (samples * samples))


def polygon(points):
    def inside(u, v):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star_points(arms, outer, inner):
    points = []
    for i in range(arms * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / arms
        points.append((radius * math.cos(angle), radius * math.sin(angle)))
    return points


def vertical(top, bottom):
    return lambda fx, fy: tuple(int(top[i] + (bottom[i] - top[i]) * fy) for i in range(3))


FRAME = 64
SHAPES = [
    ("ship.png", polygon([(0, -0.95), (0.75, 0.85), (0, 0.45), (-0.75, 0.85)]),
     vertical((120, 220, 255), (30, 90, 200))),
    ("star.png", polygon(star_points(5, 0.95, 0.42)), vertical((255, 240, 120), (240, 150, 20))),
    ("gem.png", polygon([(0, -0.95), (0.8, -0.2), (0, 0.95), (-0.8, -0.2)]),
     vertical((255, 140, 220), (170, 30, 120))),
    ("coin.png", lambda u, v: 0.55 ** 2 < u * u + v * v < 0.92 ** 2 or u * u + v * v < 0.35 ** 2,
     vertical((255, 220, 90), (200, 130, 30))),
]


def make_sheet(folder):
    sheet = Canvas(FRAME * 2, FRAME * 2)
    frames = []
    for index, (name, inside, colour) in enumerate(SHAPES):
        x, y = (index % 2) * FRAME, (index // 2) * FRAME
        sheet.fill_shape(x + 2, y + 2, FRAME - 4, inside, colour)
        frames.append((name, x, y))
    write_png(os.path.join(folder, "sheet.png"), sheet.width, sheet.height, sheet.pixels)
    entries = "".join(
        "\t\t<key>%s</key>\n\t\t<dict>\n"
        "\t\t\t<key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
        "\t\t\t<key>offset</key><string>{0,0}</string>\n"
        "\t\t\t<key>rotated</key><false/>\n"
        "\t\t\t<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
        "\t\t\t<key>sourceSize</key><string>{%d,%d}</string>\n"
        "\t\t</dict>\n" % (name, x, y, FRAME, FRAME, FRAME, FRAME, FRAME, FRAME) for name, x, y in frames)
    with open(os.path.join(folder, "sheet.plist"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                  '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                  '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n' + entries +
                  '\t</dict>\n\t<key>metadata</key>\n\t<dict>\n'
                  '\t\t<key>format</key><integer>2</integer>\n'
                  '\t\t<key>textureFileName</key><string>sheet.png</string>\n'
                  '\t\t<key>size</key><string>{%d,%d}</string>\n'
                  '\t</dict>\n</dict>\n</plist>\n' % (sheet.width, sheet.height))


# A 5 x 7 pixel font: each glyph is seven rows of five bits, most significant bit left.
GLYPHS = {
    " ": [0, 0, 0, 0, 0, 0, 0],
    "0": [14, 17, 19, 21, 25, 17, 14], "1": [4, 12, 4, 4, 4, 4, 14], "2": [14, 17, 1, 2, 4, 8, 31],
    "3": [30, 1, 1, 14, 1, 1, 30], "4": [2, 6, 10, 18, 31, 2, 2], "5": [31, 16, 30, 1, 1, 17, 14],
    "6": [6, 8, 16, 30, 17, 17, 14], "7": [31, 1, 2, 4, 8, 8, 8], "8": [14, 17, 17, 14, 17, 17, 14],
    "9": [14, 17, 17, 15, 1, 2, 12],
    "A": [14, 17, 17, 31, 17, 17, 17], "B": [30, 17, 17, 30, 17, 17, 30], "C": [14, 17, 16, 16, 16, 17, 14],
    "D": [30, 17, 17, 17, 17, 17, 30], "E": [31, 16, 16, 30, 16, 16, 31], "F": [31, 16, 16, 30, 16, 16, 16],
    "G": [14, 17, 16, 23, 17, 17, 15], "H": [17, 17, 17, 31, 17, 17, 17], "I": [14, 4, 4, 4, 4, 4, 14],
    "J": [7, 2, 2, 2, 2, 18, 12], "K": [17, 18, 20, 24, 20, 18, 17], "L": [16, 16, 16, 16, 16, 16, 31],
    "M": [17, 27, 21, 21, 17, 17, 17], "N": [17, 17, 25, 21, 19, 17, 17], "O": [14, 17, 17, 17, 17, 17, 14],
    "P": [30, 17, 17, 30, 16, 16, 16], "Q": [14, 17, 17, 17, 21, 18, 13], "R": [30, 17, 17, 30, 20, 18, 17],
    "S": [15, 16, 16, 14, 1, 1, 30], "T": [31, 4, 4, 4, 4, 4, 4], "U": [17, 17, 17, 17, 17, 17, 14],
    "V": [17, 17, 17, 17, 17, 10, 4], "W": [17, 17, 17, 21, 21, 21, 10], "X": [17, 17, 10, 4, 10, 17, 17],
    "Y": [17, 17, 10, 4, 4, 4, 4], "Z": [31, 1, 2, 4, 8, 16, 31],
    ":": [0, 12, 12, 0, 12, 12, 0], "!": [4, 4, 4, 4, 4, 0, 4], "-": [0, 0, 0, 31, 0, 0, 0],
}
DOT = 4                     # pixels per font dot
CELL_W, CELL_H = 6 * DOT, 8 * DOT  # glyph advance and line height
GUTTER = 2                  # empty pixels around each cell, so filtering never samples a neighbour


def make_font(folder):
    chars = sorted(GLYPHS)
    columns = 8
    rows = (len(chars) + columns - 1) // columns
    pitch_x, pitch_y = CELL_W + 2 * GUTTER, CELL_H + 2 * GUTTER
    page = Canvas(columns * pitch_x, rows * pitch_y)
    lines = []
    for index, char in enumerate(chars):
        left, top = (index % columns) * pitch_x + GUTTER, (index // columns) * pitch_y + GUTTER
        for row, bits in enumerate(GLYPHS[char]):
            for col in range(5):
                if bits & (1 << (4 - col)):
                    shade = vertical((255, 255, 255), (150, 220, 255))(0, row / 7)
                    for dy in range(DOT):
                        for dx in range(DOT):
                            page.blend(left + col * DOT + dx, top + row * DOT + dy, shade, 1.0)
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=0"
                     % (ord(char), left, top, CELL_W, CELL_H, CELL_W))
    write_png(os.path.join(folder, "pixel.png"), page.width, page.height, page.pixels)
    with open(os.path.join(folder, "pixel.fnt"), "w") as out:
        out.write('info face="Pixel" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
                  'padding=0,0,0,0 spacing=0,0\n' % CELL_H)
        out.write("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
                  % (CELL_H, 7 * DOT, page.width, page.height))
        out.write('page id=0 file="pixel.png"\n')
        out.write("chars count=%d\n" % len(chars))
        out.write("\n".join(lines) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    os.makedirs(os.path.join(root, "images"), exist_ok=True)
    os.makedirs(os.path.join(root, "fonts"), exist_ok=True)
    make_sheet(os.path.join(root, "images"))
    make_font(os.path.join(root, "fonts"))


if __name__ == "__main__":
    main()
