#!/usr/bin/env python3
"""Draws the demo's widget sheet: button states, check box parts, slider and loading bar
images and a bordered panel, packed into one RGBA image with its sprite-frame list.

Usage: tools/widget_sheet.py app/resources/ui   (writes widgets.png and widgets.plist there)
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 256, 128

# name: (x, y, width, height) in the sheet, y downwards.
FRAMES = {
    "panel.png": (0, 0, 48, 48),
    "button_normal.png": (48, 0, 64, 32),
    "button_pressed.png": (112, 0, 64, 32),
    "button_disabled.png": (176, 0, 64, 32),
    "checkbox_bg.png": (0, 48, 32, 32),
    "checkbox_bg_selected.png": (32, 48, 32, 32),
    "checkbox_cross.png": (64, 48, 32, 32),
    "checkbox_bg_disabled.png": (96, 48, 32, 32),
    "checkbox_cross_disabled.png": (128, 48, 32, 32),
    "slider_ball.png": (160, 48, 24, 24),
    "slider_bar.png": (0, 80, 128, 12),
    "slider_progress.png": (0, 92, 128, 12),
    "loading_bar.png": (128, 80, 128, 16),
}

# Colours the tests read back.
PANEL_BORDER = (200, 170, 90, 255)
PANEL_FILL = (40, 50, 80, 255)
BUTTON_NORMAL = (40, 120, 220, 255)
BUTTON_PRESSED = (20, 70, 150, 255)
BUTTON_DISABLED = (120, 120, 120, 255)
BORDER_LIGHT = (230, 230, 240, 255)
BOX = (235, 235, 235, 255)
BOX_SELECTED = (200, 200, 160, 255)
CROSS = (30, 180, 60, 255)
GREY = (150, 150, 150, 255)
BAR = (70, 70, 70, 255)
PROGRESS = (240, 140, 30, 255)
BALL = (250, 230, 40, 255)
LOADING = (60, 200, 90, 255)


def bordered(width, height, border, fill, edge):
    return [[edge if x < border or y < border or x >= width - border or y >= height - border else fill
             for x in range(width)] for y in range(height)]


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


def check_mark(size, colour):
    clear = (0, 0, 0, 0)
    rows = [[clear] * size for _ in range(size)]
    for x in range(6, size - 6):
        y = size - 8 - abs(x - 12) if x < 12 else 20 - (x - 12)
        for dy in range(-2, 3):
            if 0 <= y + dy < size:
                rows[y + dy][x] = colour
    return rows


def disc(size, colour):
    r = size / 2
    return [[colour if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r else (0, 0, 0, 0)
             for x in range(size)] for y in range(size)]


IMAGES = {
    "panel.png": bordered(48, 48, 8, PANEL_FILL, PANEL_BORDER),
    "button_normal.png": bordered(64, 32, 3, BUTTON_NORMAL, BORDER_LIGHT),
    "button_pressed.png": bordered(64, 32, 3, BUTTON_PRESSED, BORDER_LIGHT),
    "button_disabled.png": bordered(64, 32, 3, BUTTON_DISABLED, BORDER_LIGHT),
    "checkbox_bg.png": bordered(32, 32, 2, BOX, GREY),
    "checkbox_bg_selected.png": bordered(32, 32, 2, BOX_SELECTED, GREY),
    "checkbox_cross.png": check_mark(32, CROSS),
    "checkbox_bg_disabled.png": bordered(32, 32, 2, GREY, BAR),
    "checkbox_cross_disabled.png": check_mark(32, BAR),
    "slider_ball.png": disc(24, BALL),
    "slider_bar.png": solid(128, 12, BAR),
    "slider_progress.png": solid(128, 12, PROGRESS),
    "loading_bar.png": solid(128, 16, LOADING),
}


def png(pixels):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def plist():
    entries = []
    for name, (x, y, w, h) in FRAMES.items():
        entries.append(
            "\t\t<key>%s</key>\n\t\t<dict>\n"
            "\t\t\t<key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "\t\t\t<key>offset</key><string>{0,0}</string>\n"
            "\t\t\t<key>rotated</key><false/>\n"
            "\t\t\t<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
            "\t\t\t<key>sourceSize</key><string>{%d,%d}</string>\n"
            "\t\t</dict>\n" % (name, x, y, w, h, w, h, w, h))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n' + "".join(entries) +
            '\t</dict>\n\t<key>metadata</key>\n\t<dict>\n'
            '\t\t<key>format</key><integer>2</integer>\n'
            '\t\t<key>textureFileName</key><string>widgets.png</string>\n'
            '\t\t<key>size</key><string>{%d,%d}</string>\n\t</dict>\n</dict>\n</plist>\n' % (WIDTH, HEIGHT))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "app/resources/ui"
    sheet = [[(0, 0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    for name, (x, y, w, h) in FRAMES.items():
        image = IMAGES[name]
        for row in range(h):
            sheet[y + row][x:x + w] = image[row]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "widgets.png"), "wb") as f:
        f.write(png(sheet))
    with open(os.path.join(out, "widgets.plist"), "w") as f:
        f.write(plist())


if __name__ == "__main__":
    main()
