#!/usr/bin/env python3
"""Draws the control images: the colour picker's sheet (panel, hue ring, the saturation and
brightness square's three layers and the knob) with its sprite-frame list, the switch's
mask, on, off and thumb images, the edit box's background, and the images the showcase's
controls scene builds its slider, potentiometer and stepper from.

Usage: tools/control_sheets.py app/resources/extensions
"""
import colorsys
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import widget_sheet  # noqa: E402  (PNG and frame-list writers)

CLEAR = (0, 0, 0, 0)
PANEL = (60, 60, 70, 255)
PANEL_EDGE = (120, 120, 130, 255)
SWITCH_ON = (40, 170, 80, 255)
SWITCH_OFF = (150, 150, 150, 255)
THUMB = (250, 250, 250, 255)
FIELD = (250, 250, 250, 255)
FIELD_EDGE = (90, 90, 110, 255)
TRACK = (70, 70, 80, 255)
PROGRESS = (240, 140, 30, 255)
KNOB = (250, 230, 40, 255)
STEPPER = (200, 215, 240, 255)  # light, under the stepper's dark signs

# name: (x, y, width, height) in the 512 x 512 sheet, y downwards.
# Four empty pixels between frames, so filtering never draws a neighbour's edge.
PICKER_FRAMES = {
    "menuColourPanelBackground.png": (0, 0, 176, 176),
    "huePickerBackground.png": (180, 0, 160, 160),
    "colourPickerBackground.png": (344, 0, 120, 120),
    "colourPickerOverlay.png": (344, 124, 120, 120),
    "colourPickerShadow.png": (0, 180, 120, 120),
    "colourPicker.png": (124, 180, 16, 16),
}
# The saturation and brightness field is a disc (its knob is held inside a circle) small
# enough that the hue knob, running 65 pixels from the centre, passes clear of it.
FIELD_RADIUS = 56


def hue_ring(size):
    """Hues around the centre as the picker reads them: 180 + the angle from the +x axis, y up."""
    rows = []
    c = size / 2
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - c, c - (y + 0.5)
            r = math.hypot(dx, dy)
            if FIELD_RADIUS <= r <= 78:
                hue = (math.degrees(math.atan2(dy, dx)) + 180) % 360
                red, green, blue = colorsys.hsv_to_rgb(hue / 360, 1, 1)
                row.append((int(red * 255), int(green * 255), int(blue * 255), 255))
            else:
                row.append(CLEAR)
        rows.append(row)
    return rows


def overlay(size):
    """A grey layer over the hue-tinted square so that the result is v * ((1 - s) * white + s * hue):
    saturation grows to the left (as the knob reads it), value upwards. Alpha a = 1 - v s and grey v (1 - s) / a."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            s = 1 - x / (size - 1)
            v = 1 - y / (size - 1)
            alpha = 1 - v * s
            grey = 255 * v * (1 - s) / alpha if alpha > 0 else 0
            row.append((int(grey + 0.5),) * 3 + (int(255 * alpha + 0.5),))
        rows.append(row)
    return rows


def disc_only(rows, radius):
    """The rows with everything farther than radius from the centre cleared."""
    c = len(rows) / 2
    return [[pixel if math.hypot(x + 0.5 - c, y + 0.5 - c) <= radius else CLEAR for x, pixel in enumerate(row)]
            for y, row in enumerate(rows)]


def ring(size, colour):
    c = size / 2
    return [[colour if c - 3 <= math.hypot(x + 0.5 - c, y + 0.5 - c) <= c else CLEAR for x in range(size)]
            for y in range(size)]


def rounded(width, height, colour):
    r = height / 2
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cx = min(max(x + 0.5, r), width - r)
            row.append(colour if math.hypot(x + 0.5 - cx, y + 0.5 - r) <= r else CLEAR)
        rows.append(row)
    return rows


def write_png(path, pixels):
    widget_sheet.WIDTH, widget_sheet.HEIGHT = len(pixels[0]), len(pixels)
    with open(path, "wb") as f:
        f.write(widget_sheet.png(pixels))


def picker_sheet(out):
    images = {
        "menuColourPanelBackground.png": widget_sheet.bordered(176, 176, 3, PANEL, PANEL_EDGE),
        "huePickerBackground.png": hue_ring(160),
        "colourPickerBackground.png": disc_only(widget_sheet.solid(120, 120, (255, 255, 255, 255)), FIELD_RADIUS),
        "colourPickerOverlay.png": disc_only(overlay(120), FIELD_RADIUS),
        "colourPickerShadow.png": [[(0, 0, 0, 90) if FIELD_RADIUS - 2 <= math.hypot(x - 59.5, y - 59.5)
                                    <= FIELD_RADIUS else CLEAR for x in range(120)] for y in range(120)],
        "colourPicker.png": ring(16, THUMB),
    }
    sheet = [[CLEAR] * 512 for _ in range(512)]
    for name, (x, y, w, h) in PICKER_FRAMES.items():
        for row in range(h):
            sheet[y + row][x:x + w] = images[name][row]
    write_png(os.path.join(out, "CCControlColourPickerSpriteSheet.png"), sheet)
    widget_sheet.FRAMES = PICKER_FRAMES
    text = widget_sheet.plist().replace("widgets.png", "CCControlColourPickerSpriteSheet.png")
    with open(os.path.join(out, "CCControlColourPickerSpriteSheet.plist"), "w") as f:
        f.write(text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "app/resources/extensions"
    os.makedirs(out, exist_ok=True)
    picker_sheet(out)
    write_png(os.path.join(out, "switch_mask.png"), rounded(80, 32, (255, 255, 255, 255)))
    write_png(os.path.join(out, "switch_on.png"), widget_sheet.solid(80, 32, SWITCH_ON))
    write_png(os.path.join(out, "switch_off.png"), widget_sheet.solid(80, 32, SWITCH_OFF))
    write_png(os.path.join(out, "switch_thumb.png"), [[THUMB if math.hypot(x - 15.5, y - 15.5) <= 15 else CLEAR
                                                       for x in range(32)] for y in range(32)])
    write_png(os.path.join(out, "editbox_background.png"), widget_sheet.bordered(32, 32, 2, FIELD, FIELD_EDGE))
    write_png(os.path.join(out, "slider_track.png"), widget_sheet.solid(240, 16, TRACK))
    write_png(os.path.join(out, "slider_progress.png"), widget_sheet.solid(240, 16, PROGRESS))
    write_png(os.path.join(out, "slider_thumb.png"), widget_sheet.disc(32, KNOB))
    write_png(os.path.join(out, "knob_track.png"), widget_sheet.disc(96, TRACK))
    write_png(os.path.join(out, "knob_progress.png"), ring(96, PROGRESS))
    write_png(os.path.join(out, "knob_thumb.png"), widget_sheet.disc(24, KNOB))
    # Plain faces: the stepper draws its own minus and plus over them.
    write_png(os.path.join(out, "stepper_minus.png"), widget_sheet.bordered(48, 48, 2, STEPPER, THUMB))
    write_png(os.path.join(out, "stepper_plus.png"), widget_sheet.bordered(48, 48, 2, STEPPER, THUMB))
    write_png(os.path.join(out, "swatch.png"), widget_sheet.solid(32, 32, THUMB))


if __name__ == "__main__":
    main()
