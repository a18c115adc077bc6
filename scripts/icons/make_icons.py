#!/usr/bin/env python3
"""Draws the Loom Works tool icons: 32x32, 24-bit BMP, one per tool context.

Standard library only. Shapes are drawn on a 4x finer grid and averaged down,
which gives smooth edges without an imaging library. Coordinates are in icon
pixels (0..32, y down).

    python3 make_icons.py [output folder]     (default: this script's folder)
"""

import math
import os
import struct
import sys

SIZE = 32
SCALE = 4
FINE = SIZE * SCALE

BACKGROUND = (58, 58, 58)
WHITE = (235, 235, 235)
LIGHT = (170, 180, 190)
MESH = (92, 118, 150)
MESH_DARK = (70, 90, 115)
ORANGE = (255, 150, 30)
RED = (230, 60, 50)
YELLOW = (255, 215, 60)
GREEN = (90, 200, 110)
GREEN_DARK = (50, 130, 70)
CHECK_LIGHT = (200, 200, 200)
CHECK_DARK = (120, 120, 120)


class Canvas:
    """An RGB raster drawn at FINE resolution and saved at SIZE."""

    def __init__(self, background=BACKGROUND):
        self.pixels = [[list(background) for _ in range(FINE)] for _ in range(FINE)]

    def _fill(self, inside, box, colour, alpha=1.0):
        """Paints every fine pixel whose centre satisfies inside(x, y), x and y in icon pixels."""
        x0, y0, x1, y1 = box
        fx0 = max(0, int(math.floor(x0 * SCALE)))
        fy0 = max(0, int(math.floor(y0 * SCALE)))
        fx1 = min(FINE, int(math.ceil(x1 * SCALE)) + 1)
        fy1 = min(FINE, int(math.ceil(y1 * SCALE)) + 1)
        for fy in range(fy0, fy1):
            y = (fy + 0.5) / SCALE
            row = self.pixels[fy]
            for fx in range(fx0, fx1):
                x = (fx + 0.5) / SCALE
                if inside(x, y):
                    pixel = row[fx]
                    for c in range(3):
                        pixel[c] = pixel[c] * (1.0 - alpha) + colour[c] * alpha

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        self._fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), colour, alpha)

    def line(self, a, b, colour, width=1.5, alpha=1.0):
        (ax, ay), (bx, by) = a, b
        half = width / 2.0
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= half * half

        box = (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half)
        self._fill(inside, box, colour, alpha)

    def polyline(self, points, colour, width=1.5, closed=False):
        ends = list(zip(points, points[1:] + points[:1] if closed else points[1:]))
        for a, b in ends:
            self.line(a, b, colour, width)

    def disc(self, centre, radius, colour, alpha=1.0):
        cx, cy = centre
        self._fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius,
                   (cx - radius, cy - radius, cx + radius, cy + radius), colour, alpha)

    def ring(self, centre, radius, colour, width=1.5):
        cx, cy = centre
        inner, outer = radius - width / 2.0, radius + width / 2.0
        self._fill(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer,
                   (cx - outer, cy - outer, cx + outer, cy + outer), colour)

    def polygon(self, points, colour, alpha=1.0):
        """Even-odd fill."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self._fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour, alpha)

    def arrow(self, tail, head, colour, width=1.5, head_size=4.0):
        (tx, ty), (hx, hy) = tail, head
        length = math.hypot(hx - tx, hy - ty)
        ux, uy = (hx - tx) / length, (hy - ty) / length
        base = (hx - ux * head_size, hy - uy * head_size)
        self.line(tail, base, colour, width)
        side = head_size * 0.6
        self.polygon([(hx, hy), (base[0] - uy * side, base[1] + ux * side),
                      (base[0] + uy * side, base[1] - ux * side)], colour)

    def cursor(self, tip, colour=WHITE):
        """The usual pointer arrow, about 11 pixels tall, tip at the given point, outlined dark."""
        x, y = tip
        shape = [(x, y), (x, y + 11), (x + 3, y + 8.3), (x + 5.2, y + 12.5),
                 (x + 7, y + 11.6), (x + 4.9, y + 7.6), (x + 8.5, y + 7.6)]
        self.polygon(shape, colour)
        self.polyline(shape, (20, 20, 20), 1.0, closed=True)

    def save_bmp(self, path):
        """Averages each SCALE x SCALE block and writes an uncompressed bottom-up 24-bit BMP."""
        row_bytes = SIZE * 3
        padding = (4 - row_bytes % 4) % 4
        image = bytearray()
        for y in reversed(range(SIZE)):
            for x in range(SIZE):
                total = [0.0, 0.0, 0.0]
                for fy in range(y * SCALE, (y + 1) * SCALE):
                    for fx in range(x * SCALE, (x + 1) * SCALE):
                        for c in range(3):
                            total[c] += self.pixels[fy][fx][c]
                r, g, b = (int(round(t / (SCALE * SCALE))) for t in total)
                image += bytes((b, g, r))
            image += bytes(padding)
        header_size = 14 + 40
        file_header = struct.pack("<2sIHHI", b"BM", header_size + len(image), 0, 0, header_size)
        info_header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(image),
                                  2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(file_header + info_header + image)


def grid_point(corners, u, v):
    """Bilinear point of a quad given as (top-left, top-right, bottom-right, bottom-left)."""
    (ax, ay), (bx, by), (cx, cy), (dx, dy) = corners
    top = (ax + (bx - ax) * u, ay + (by - ay) * u)
    bottom = (dx + (cx - dx) * u, dy + (cy - dy) * u)
    return (top[0] + (bottom[0] - top[0]) * v, top[1] + (bottom[1] - top[1]) * v)


def draw_mesh_grid(canvas, corners, cells, edge_colour=LIGHT):
    canvas.polygon(list(corners), MESH)
    for i in range(cells + 1):
        t = i / cells
        canvas.line(grid_point(corners, t, 0), grid_point(corners, t, 1), edge_colour, 1.0)
        canvas.line(grid_point(corners, 0, t), grid_point(corners, 1, t), edge_colour, 1.0)


def draw_checker(canvas, x0, y0, size, cells):
    step = size / cells
    for j in range(cells):
        for i in range(cells):
            colour = CHECK_LIGHT if (i + j) % 2 == 0 else CHECK_DARK
            canvas.rect(x0 + i * step, y0 + j * step, x0 + (i + 1) * step, y0 + (j + 1) * step, colour)


def advanced_loom_work():
    """A mesh patch with one edge loop picked, and the pointer that drives the gestures."""
    canvas = Canvas()
    corners = ((8, 4), (29, 7), (25, 26), (3, 22))
    draw_mesh_grid(canvas, corners, 3)
    canvas.line(grid_point(corners, 0, 2 / 3), grid_point(corners, 1, 2 / 3), ORANGE, 2.0)
    canvas.line(grid_point(corners, 1 / 3, 0), grid_point(corners, 1 / 3, 1), ORANGE, 2.0)
    canvas.cursor((18, 18))
    return canvas


def quad_draw():
    """A new quad drawn over a surface: its corner points and one edge still being pulled."""
    canvas = Canvas()
    canvas.polygon([(0, 24), (8, 19), (18, 18), (32, 21), (32, 32), (0, 32)], MESH_DARK)
    quad = [(5, 8), (17, 5), (20, 16), (7, 19)]
    canvas.polygon(quad, GREEN_DARK, alpha=0.7)
    canvas.polyline(quad, GREEN, 1.5, closed=True)
    for point in quad:
        canvas.disc(point, 2.0, WHITE)
    canvas.line((17, 5), (27, 11), GREEN, 1.2)
    canvas.disc((27, 11), 2.4, YELLOW)
    return canvas


def uv_select():
    """A UV checker patch with a seam marked in red and two anchor points."""
    canvas = Canvas()
    draw_checker(canvas, 3, 3, 26, 4)
    canvas.polyline([(3, 16), (16, 16), (16, 29)], RED, 2.2)
    canvas.disc((9.5, 9.5), 2.3, YELLOW)
    canvas.disc((22.5, 22.5), 2.3, YELLOW)
    canvas.ring((9.5, 9.5), 2.3, (40, 40, 40), 0.8)
    canvas.ring((22.5, 22.5), 2.3, (40, 40, 40), 0.8)
    return canvas


def brush_falloff(canvas, centre, radius, colour):
    """A soft disc that fades towards the brush ring."""
    steps = 6
    for i in range(steps, 0, -1):
        canvas.disc(centre, radius * i / steps, colour, alpha=0.18)


def grab_brush():
    """A brush ring with its soft falloff, pulling the surface along the arrow."""
    canvas = Canvas()
    centre = (14, 18)
    brush_falloff(canvas, centre, 11, ORANGE)
    canvas.ring(centre, 11, WHITE, 1.4)
    canvas.disc(centre, 1.8, WHITE)
    canvas.arrow(centre, (28, 4), YELLOW, 2.0, 5.5)
    return canvas


def sculpt_brush():
    """A surface raised into a bump under the brush ring."""
    canvas = Canvas()
    profile = [(0, 27)]
    for i in range(33):
        x = float(i)
        profile.append((x, 27 - 11 * math.exp(-((x - 16) / 6.0) ** 2)))
    profile += [(32, 27), (32, 32), (0, 32)]
    canvas.polygon(profile, MESH)
    canvas.polyline(profile[1:34], LIGHT, 1.2)
    canvas.ring((16, 15), 9, WHITE, 1.4)
    canvas.arrow((16, 22), (16, 8), YELLOW, 1.8, 4.5)
    return canvas


def unwrap_uv_brush():
    """A UV checker under a brush ring: wavy lines outside it, relaxed straight inside."""
    canvas = Canvas()
    draw_checker(canvas, 2, 2, 28, 4)
    canvas.disc((16, 16), 9, BACKGROUND, alpha=0.45)
    for offset in (-5, 0, 5):
        points = []
        for i in range(29):
            x = 2 + i
            wave = 0.0 if 8 <= x <= 24 else 1.6 * math.sin((x - 8) * 0.9)
            points.append((x, 16 + offset + wave))
        canvas.polyline(points, (35, 35, 35), 1.3)
    canvas.ring((16, 16), 9.5, ORANGE, 1.8)
    return canvas


def move_uv_shell_brush():
    """A UV shell with the four-way arrows of move, scale and rotate."""
    canvas = Canvas()
    shell = [(8, 6), (20, 5), (25, 12), (22, 24), (11, 26), (6, 17)]
    canvas.polygon(shell, GREEN_DARK)
    canvas.polyline(shell, GREEN, 1.4, closed=True)
    centre = (16, 16)
    for head in ((16, 1.5), (16, 30.5), (1.5, 16), (30.5, 16)):
        canvas.arrow(centre, head, WHITE, 1.6, 4.5)
    canvas.disc(centre, 2.0, YELLOW)
    return canvas


ICONS = {
    "advancedLoomWorkContext.bmp": advanced_loom_work,
    "quadDrawContext.bmp": quad_draw,
    "uvSelectionToolContext.bmp": uv_select,
    "grabBrushToolContext.bmp": grab_brush,
    "sculptBrushToolContext.bmp": sculpt_brush,
    "unwrapUVBrushToolContext.bmp": unwrap_uv_brush,
    "moveUVShellBrushToolContext.bmp": move_uv_shell_brush,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS.items():
        draw().save_bmp(os.path.join(folder, name))
        print(name)


if __name__ == "__main__":
    main()
