#!/usr/bin/env python3
"""Draws the account kits' artwork: logos, buttons, field icons, check boxes and marks of the
channel kit's screens, as small RGBA PNGs in the "SdkResource.bundle" folder.

Usage: tools/kit_artwork.py app/resources/SdkResource.bundle
"""
import math
import os
import struct
import sys
import zlib

BLUE = (42, 133, 210, 255)
DARK_BLUE = (29, 90, 144, 255)
RED = (231, 76, 60, 255)
GREEN = (46, 170, 90, 255)
GREY = (150, 150, 150, 255)
LIGHT = (238, 238, 238, 255)
WHITE = (255, 255, 255, 255)
TIP = (255, 244, 214, 255)
TIP_EDGE = (235, 190, 120, 255)
SS = 4  # samples per pixel side


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.shapes = []  # (inside(x, y) -> bool, colour), painted in order

    def add(self, inside, colour):
        self.shapes.append((inside, colour))

    def rect(self, x, y, w, h, colour, r=0):
        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.add(inside, colour)

    def circle(self, cx, cy, r, colour):
        self.add(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        def inside(px, py):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= width / 2
        self.add(inside, colour)

    def pixels(self):
        out = bytearray()
        for y in range(self.h):
            out.append(0)  # filter: none
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        px, py = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                        colour = None
                        for inside, c in self.shapes:
                            if inside(px, py):
                                colour = c
                        if colour:
                            a = colour[3] / 255.0
                            for i in range(3):
                                acc[i] += colour[i] * a
                            acc[3] += a
                n = SS * SS
                alpha = acc[3] / n
                if alpha > 0:
                    out += bytes(int(round(acc[i] / n / alpha)) for i in range(3))
                else:
                    out += b"\0\0\0"
                out.append(int(round(alpha * 255)))
        return bytes(out)

    def png(self):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(self.pixels(), 9)) +
                chunk(b"IEND", b""))


def logo(w, h):
    p = Picture(w, h)
    p.rect(0, 0, w, h, BLUE, h * 0.2)
    for i in range(3):  # three rising bars: the kit's mark
        bw = h * 0.18
        bh = h * (0.3 + 0.2 * i)
        p.rect(h * 0.25 + i * bw * 1.5, h * 0.82 - bh, bw, bh, WHITE)
    p.rect(h * 1.3, h * 0.35, w - h * 1.6, h * 0.3, WHITE, h * 0.15)
    return p


def cross_circle(size, colour):
    p = Picture(size, size)
    p.circle(size / 2, size / 2, size / 2, colour)
    m, t = size * 0.3, max(1.5, size * 0.1)
    p.line(m, m, size - m, size - m, t, WHITE)
    p.line(size - m, m, m, size - m, t, WHITE)
    return p


def back_arrow(w, h):
    p = Picture(w, h)
    t = max(2.0, h * 0.15)
    p.line(w * 0.55, h * 0.15, w * 0.2, h * 0.5, t, GREY)
    p.line(w * 0.2, h * 0.5, w * 0.55, h * 0.85, t, GREY)
    return p


def tip(w, h):
    p = Picture(w, h)
    p.rect(0, 6, w, h - 6, TIP_EDGE, 4)
    p.rect(1, 7, w - 2, h - 8, TIP, 3)
    p.line(16, 1, 10, 7.5, 2, TIP_EDGE)
    p.line(16, 1, 22, 7.5, 2, TIP_EDGE)
    return p


def person(size):
    p = Picture(size, size)
    p.circle(size / 2, size * 0.32, size * 0.22, GREY)
    p.rect(size * 0.15, size * 0.58, size * 0.7, size * 0.4, GREY, size * 0.2)
    return p


def lock(size):
    p = Picture(size, size)
    p.circle(size / 2, size * 0.38, size * 0.26, GREY)
    p.circle(size / 2, size * 0.38, size * 0.15, (0, 0, 0, 0))
    p.rect(size * 0.15, size * 0.42, size * 0.7, size * 0.55, GREY, size * 0.08)
    p.rect(size * 0.45, size * 0.58, size * 0.1, size * 0.22, WHITE)
    return p


def card(size):
    p = Picture(size, size)
    p.rect(0, size * 0.15, size, size * 0.7, GREY, size * 0.1)
    p.circle(size * 0.3, size * 0.45, size * 0.12, WHITE)
    p.rect(size * 0.5, size * 0.35, size * 0.35, size * 0.08, WHITE)
    p.rect(size * 0.5, size * 0.55, size * 0.35, size * 0.08, WHITE)
    return p


def key(size):
    p = Picture(size, size)
    p.circle(size * 0.3, size * 0.5, size * 0.22, GREY)
    p.circle(size * 0.3, size * 0.5, size * 0.09, (0, 0, 0, 0))
    p.rect(size * 0.45, size * 0.45, size * 0.5, size * 0.1, GREY)
    p.rect(size * 0.8, size * 0.5, size * 0.1, size * 0.2, GREY)
    return p


def handset(size):
    p = Picture(size, size)
    p.rect(size * 0.25, 0, size * 0.5, size, GREY, size * 0.08)
    p.rect(size * 0.3, size * 0.12, size * 0.4, size * 0.68, WHITE)
    p.circle(size / 2, size * 0.9, size * 0.05, WHITE)
    return p


def check_circle(size):
    p = Picture(size, size)
    p.circle(size / 2, size / 2, size / 2, GREEN)
    t = max(2.0, size * 0.1)
    p.line(size * 0.27, size * 0.52, size * 0.44, size * 0.7, t, WHITE)
    p.line(size * 0.44, size * 0.7, size * 0.75, size * 0.32, t, WHITE)
    return p


def checkbox(size, selected):
    p = Picture(size, size)
    p.rect(0, 0, size, size, GREY, 3)
    p.rect(1.5, 1.5, size - 3, size - 3, BLUE if selected else WHITE, 2)
    if selected:
        p.line(size * 0.25, size * 0.52, size * 0.43, size * 0.7, 2.2, WHITE)
        p.line(size * 0.43, size * 0.7, size * 0.77, size * 0.3, 2.2, WHITE)
    return p


def artwork():
    """Every file and its picture; phone and tablet sizes where the screens differ."""
    files = {
        "User/Common/rowDelete.png": cross_circle(25, GREY),
        "User/Common/checkboxnormal.png": checkbox(20, False),
        "User/Common/checkboxselect.png": checkbox(20, True),
    }
    for folder, s in (("iPhone", 1.0), ("iPad", 1.6)):
        def px(v):
            return int(round(v * s))
        files.update({
            f"User/{folder}/logo.png": logo(px(102), px(25)) if folder == "iPhone" else logo(176, 44),
            f"User/{folder}/goback.png": back_arrow(px(25), px(20)),
            f"User/{folder}/tip.png": tip(px(280), 60),
            f"User/{folder}/messageclose.png": cross_circle(px(20) if folder == "iPhone" else 35, RED),
            f"User/{folder}/msglogo.png": logo(px(60), px(20)),
            f"User/{folder}/fieldName.png": person(px(20)),
            f"User/{folder}/fieldPwd.png": lock(px(20)),
            f"User/{folder}/loginId.png": card(px(20)),
            f"User/{folder}/password.png": key(px(20)),
            f"User/{folder}/phone.png": handset(px(20)),
            f"User/{folder}/registeryes.png": check_circle(px(40)),
        })
    return files


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, picture in sorted(artwork().items()):
        path = os.path.join(sys.argv[1], name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(picture.png())


if __name__ == "__main__":
    main()
