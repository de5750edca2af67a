#!/usr/bin/env python3
"""Draws the demo game's images: a sprite sheet with its frame list, a bitmap font with
its description file, and the knight of the hero scene (parts, frame list and skeleton). Pure Python (zlib only), so it runs anywhere the build runs.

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
    write_frame_list(os.path.join(folder, "sheet.plist"), "sheet.png", sheet,
                     [(name, x, y, FRAME, FRAME) for name, x, y in frames])


def write_frame_list(path, texture_name, page, frames):
    """frames: (name, x, y, width, height) of each frame on the page."""
    entries = "".join(
        "\t\t<key>%s</key>\n\t\t<dict>\n"
        "\t\t\t<key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
        "\t\t\t<key>offset</key><string>{0,0}</string>\n"
        "\t\t\t<key>rotated</key><false/>\n"
        "\t\t\t<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
        "\t\t\t<key>sourceSize</key><string>{%d,%d}</string>\n"
        "\t\t</dict>\n" % (name, x, y, w, h, w, h, w, h) for name, x, y, w, h in frames)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                  '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                  '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n' + entries +
                  '\t</dict>\n\t<key>metadata</key>\n\t<dict>\n'
                  '\t\t<key>format</key><integer>2</integer>\n'
                  '\t\t<key>textureFileName</key><string>%s</string>\n'
                  '\t\t<key>size</key><string>{%d,%d}</string>\n'
                  '\t</dict>\n</dict>\n</plist>\n' % (texture_name, page.width, page.height))


def rect(canvas, left, top, width, height, colour):
    for y in range(top, top + height):
        for x in range(left, left + width):
            canvas.blend(x, y, colour, 1.0)


def ellipse(canvas, left, top, width, height, colour):
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            if u * u + v * v <= 1:
                canvas.blend(left + x, top + y, colour, 1.0)


# The knight's parts, drawn facing right: (name, width, height, pivot x, pivot y, painter).
# Pivots are where a part hangs from its parent (shoulder, hip, neck), y downwards.
STEEL, STEEL_DARK, STEEL_LIGHT = (150, 160, 180), (90, 98, 120), (210, 220, 235)
TUNIC, TUNIC_DARK, GOLD = (170, 40, 40), (110, 24, 30), (240, 200, 60)
SKIN, LEATHER, OUTLINE = (240, 190, 150), (110, 70, 40), (30, 24, 30)


def paint_torso(c, x, y):
    rect(c, x + 1, y, 28, 38, OUTLINE)
    rect(c, x + 2, y + 1, 26, 36, TUNIC)
    rect(c, x + 2, y + 1, 6, 36, TUNIC_DARK)           # shaded back
    rect(c, x + 6, y + 4, 18, 14, STEEL)               # breastplate
    rect(c, x + 6, y + 4, 18, 3, STEEL_LIGHT)
    rect(c, x + 2, y + 24, 26, 4, LEATHER)             # belt
    rect(c, x + 13, y + 24, 5, 4, GOLD)                # buckle


def paint_head(c, x, y):
    ellipse(c, x, y, 26, 26, OUTLINE)
    ellipse(c, x + 1, y + 1, 24, 24, STEEL)            # helmet
    rect(c, x + 12, y + 10, 13, 10, SKIN)              # face in the visor's opening
    rect(c, x + 18, y + 12, 3, 3, OUTLINE)             # eye
    rect(c, x + 3, y + 4, 10, 3, STEEL_LIGHT)          # shine
    rect(c, x + 8, y - 0, 4, 6, GOLD)                  # crest


def paint_leg(c, x, y):
    rect(c, x, y, 12, 30, OUTLINE)
    rect(c, x + 1, y, 10, 20, STEEL_DARK)              # greave
    rect(c, x + 1, y + 8, 10, 3, STEEL)                # knee plate
    rect(c, x + 1, y + 20, 12, 9, LEATHER)             # boot
    rect(c, x + 1, y + 27, 13, 2, OUTLINE)


def paint_arm(c, x, y):
    rect(c, x, y, 10, 28, OUTLINE)
    rect(c, x + 1, y + 1, 8, 18, STEEL)                # sleeve of mail
    rect(c, x + 1, y + 1, 8, 4, STEEL_LIGHT)           # pauldron
    rect(c, x + 1, y + 19, 8, 8, SKIN)                 # hand


def paint_sword_arm(c, x, y):
    paint_arm(c, x + 2, y)
    rect(c, x, y + 26, 14, 3, GOLD)                    # cross guard
    rect(c, x + 5, y + 29, 4, 33, OUTLINE)
    rect(c, x + 6, y + 29, 2, 32, STEEL_LIGHT)         # blade


KNIGHT_PARTS = [
    ("torso", 30, 38, 15, 36, paint_torso),
    ("head", 26, 26, 13, 24, paint_head),
    ("leg", 14, 30, 6, 2, paint_leg),
    ("arm", 10, 28, 5, 3, paint_arm),
    ("sword_arm", 14, 62, 7, 3, paint_sword_arm),
]

# Bones: name, parent, draw order, display, where it hangs in the armature (y downwards,
# the feet at 0). The far arm and leg are drawn behind the body.
KNIGHT_BONES = [
    ("body", "", 2, "torso", (0, -28)),
    ("head", "body", 3, "head", (1, -62)),
    ("arm_back", "body", 0, "arm", (-9, -58)),
    ("leg_back", "body", 1, "leg", (-5, -30)),
    ("leg_front", "body", 4, "leg", (5, -30)),
    ("arm_front", "body", 5, "sword_arm", (9, -58)),
]

# Movements at 60 frames a second: per bone, keyframes (duration, dx, dy, degrees, event).
# Idle breathes; the attack winds the sword up behind the head, swings it down in front
# ("hit" when the blade comes through) and recovers, about a second in all.
KNIGHT_MOVES = {
    "idle": (40, True, {
        "body": [(20, 0, 0, 0), (20, 0, 2, 0)],
        "head": [(20, 0, 0, 0), (20, 0, 2, 0)],
        "arm_back": [(20, 0, 0, 8), (20, 0, 2, 4)],
        "arm_front": [(20, 0, 0, -8), (20, 0, 2, -4)],
        "leg_back": [(40, 0, 0, 6)],
        "leg_front": [(40, 0, 0, -6)],
    }),
    "attack": (60, False, {
        "body": [(18, -3, 0, -8), (12, 4, 2, 10), (30, 0, 0, 0)],
        "head": [(18, -4, 0, 0), (12, 6, 2, 0), (30, 0, 0, 0)],
        "arm_back": [(18, -3, 0, 30), (12, 4, 2, -30), (30, 0, 0, 8)],
        "arm_front": [(18, -4, 0, 160), (12, 6, 2, -100, "hit"), (30, 6, 2, -100)],
        "leg_back": [(18, 0, 0, 20), (12, 0, 0, 25), (30, 0, 0, 6)],
        "leg_front": [(18, 0, 0, -10), (12, 0, 0, -35), (30, 0, 0, -6)],
    }),
}


def make_knight(folder):
    page = Canvas(128, 64)
    frames, left = [], 0
    for name, width, height, _, _, paint in KNIGHT_PARTS:
        paint(page, left, 0)
        frames.append((name + ".png", left, 0, width, height))
        left += width + 2
    write_png(os.path.join(folder, "knight.png"), page.width, page.height, page.pixels)
    write_frame_list(os.path.join(folder, "knight.plist"), "knight.png", page, frames)
    with open(os.path.join(folder, "knight.xml"), "w") as out:
        out.write(knight_skeleton())


def knight_skeleton():
    """The knight's skeleton, movements and atlas in the armature XML form. Frames are given
    in armature space; the reader makes them relative to the parent bone."""
    bones = {name: (parent, z, at) for name, parent, z, _, at in KNIGHT_BONES}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Generated by app/tools/make_demo_assets.py: the demo knight. -->',
             '<skeleton name="knight" frameRate="60" version="2.0">', '  <armatures>',
             '    <armature name="knight">']
    for name, parent, z, display, _ in KNIGHT_BONES:
        lines.append('      <b name="%s"%s z="%d"><d name="%s.png"/></b>'
                     % (name, ' parent="%s"' % parent if parent else "", z, display))
    lines += ['    </armature>', '  </armatures>', '  <animations>', '    <animation name="knight">']
    for move, (duration, loop, tracks) in KNIGHT_MOVES.items():
        lines.append('      <mov name="%s" dr="%d" to="6" drTW="%d" lp="%d" twE="NaN">'
                     % (move, duration, duration, 1 if loop else 0))
        for bone, keys in tracks.items():
            _, z, (x, y) = bones[bone]
            lines.append('        <b name="%s" sc="1" dl="0">' % bone)
            for key in keys:
                dr, dx, dy, degrees = key[:4]
                event = ' evt="%s"' % key[4] if len(key) > 4 else ""
                lines.append('          <f engine_x="%d" engine_y="%d" cX="1" cY="1" kX="%d" kY="%d" dI="0" z="%d" '
                             'dr="%d"%s/>' % (x + dx, y + dy, degrees, degrees, z, dr, event))
            lines.append('        </b>')
        lines.append('      </mov>')
    lines += ['    </animation>', '  </animations>', '  <TextureAtlas name="knight" width="128" height="64">']
    for name, width, height, px, py, _ in KNIGHT_PARTS:
        lines.append('    <SubTexture name="%s" width="%d" height="%d" engine_pX="%d" engine_pY="%d"/>'
                     % (name, width, height, px, py))
    lines += ['  </TextureAtlas>', '</skeleton>', '']
    return "\n".join(lines)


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
    os.makedirs(os.path.join(root, "armature"), exist_ok=True)
    make_sheet(os.path.join(root, "images"))
    make_font(os.path.join(root, "fonts"))
    make_knight(os.path.join(root, "armature"))


if __name__ == "__main__":
    main()
