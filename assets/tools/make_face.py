#!/usr/bin/env python3
"""Writes the calculator's face artwork: face.svg (every key up) and face_down.svg (every key
pressed) on the 507 x 912 reference grid, and icon.svg.

The two face files are identical except for the 25 key caps; each cap, up or down, stays inside
its key's hit rectangle with a margin, so a pressed key changes only pixels of its own key.

Run from anywhere:  python3 assets/tools/make_face.py
The SVG keeps to what Qt SVG (SVG Tiny 1.2) draws: shapes, paths, linear and radial gradients,
opacity and text; no filters, clip paths, masks or patterns. No pure white inside the body: white
is the window's see-through colour.
"""

import os

W, H = 507, 912
FONT = "DejaVu Sans"

# Key centres on the reference grid (columns and rows of the hit map).
COLS = [63, 158, 254, 349, 445]
ROWS = [530, 606, 683, 759, 836]

# The cap spans cx-30..cx+30 and cy-19..cy+19 in both looks; the well around it is static.
CAP_HALF_W = 30
CAP_HALF_H = 19

KEYS = [
    # row, col, name, kind, legend
    (0, 0, "C", "red", "clear"),
    (0, 1, "CK", "red", "text:СК"),
    (0, 2, "SQRT", "dark", "sqrt"),
    (0, 3, "%", "dark", "text:%"),
    (0, 4, "CP", "blue", "text:СП"),
    (1, 0, "7", "light", "digit:7"),
    (1, 1, "8", "light", "digit:8"),
    (1, 2, "9", "light", "digit:9"),
    (1, 3, "/", "dark", "divide"),
    (1, 4, "PX", "blue", "recall"),
    (2, 0, "4", "light", "digit:4"),
    (2, 1, "5", "light", "digit:5"),
    (2, 2, "6", "light", "digit:6"),
    (2, 3, "*", "dark", "times"),
    (2, 4, "P-", "blue", "mminus"),
    (3, 0, "1", "light", "digit:1"),
    (3, 1, "2", "light", "digit:2"),
    (3, 2, "3", "light", "digit:3"),
    (3, 3, "-", "dark", "minus"),
    (3, 4, "P+", "blue", "mplus"),
    (4, 0, "0", "light", "digit:0"),
    (4, 1, ".", "light", "point"),
    (4, 2, "/-/", "dark", "text:/−/"),
    (4, 3, "+", "dark", "plus"),
    (4, 4, "=", "dark", "equals"),
]

# Cap colours: top surface (light, dark end of its gradient), the skirt (front face), the legend.
PALETTE = {
    "light": {"top": ("#f1efe9", "#d5d1c8"), "skirt": ("#aca79d", "#8a857b"), "ink": "#26262a",
              "down": ("#dcd8cf", "#c6c1b6")},
    "dark": {"top": ("#7c828b", "#5d636b"), "skirt": ("#4a4f56", "#34383e"), "ink": "#f2f0ea",
             "down": ("#666c74", "#51565d")},
    "red": {"top": ("#e06450", "#b8382a"), "skirt": ("#8e2a1f", "#6c1d15"), "ink": "#f7efe8",
            "down": ("#c44f3d", "#a13023")},
    "blue": {"top": ("#5d8ccc", "#30609f"), "skirt": ("#244a7c", "#1a365c"), "ink": "#f1f3f7",
             "down": ("#4c79b6", "#2a558f")},
}


def f(v):
    """A number written briefly."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return s if s != "-0" else "0"


class Svg:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []

    def add(self, text):
        self.body.append(text)

    def define(self, text):
        self.defs.append(text)

    def linear(self, gid, stops, x1=0, y1=0, x2=0, y2=1):
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
            for o, c, a in ((t + (None,)) if len(t) == 2 else t for t in stops))
        self.define('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                    % (gid, f(x1), f(y1), f(x2), f(y2), s))

    def radial(self, gid, stops, cx=0.5, cy=0.5, r=0.5):
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
            for o, c, a in ((t + (None,)) if len(t) == 2 else t for t in stops))
        self.define('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                    % (gid, f(cx), f(cy), f(r), s))

    def rect(self, x, y, w, h, rx=0, fill="none", stroke=None, sw=1, opacity=None):
        a = '<rect x="%s" y="%s" width="%s" height="%s"' % (f(x), f(y), f(w), f(h))
        if rx:
            a += ' rx="%s" ry="%s"' % (f(rx), f(rx))
        a += ' fill="%s"' % fill
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.add(a + "/>")

    def path(self, d, fill="none", stroke=None, sw=1, cap="round", join="round", opacity=None):
        a = '<path d="%s" fill="%s"' % (d, fill)
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="%s"' % (
                stroke, f(sw), cap, join)
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.add(a + "/>")

    def circle(self, cx, cy, r, fill, opacity=None):
        a = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.add(a + "/>")

    def text(self, x, y, s, size, fill, weight="bold", anchor="middle", family=FONT, style="normal", room=None):
        # room: the width the text may take when a small face draws it larger than its scale
        # (data-room, read by the program's renderer; SVG renderers ignore it).
        extra = ' data-room="%s"' % f(room) if room is not None else ""
        self.add('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" '
                 'font-style="%s" text-anchor="%s" fill="%s"%s>%s</text>'
                 % (f(x), f(y), family, f(size), weight, style, anchor, fill, extra, s))

    def write(self, path):
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
               'width="%d" height="%d" viewBox="0 0 %d %d">' % (self.width, self.height,
                                                                  self.width, self.height),
               "<defs>"] + self.defs + ["</defs>"] + self.body + ["</svg>", ""]
        with open(path, "w", encoding="utf-8") as fh:
            fh.write("\n".join(out))


def rounded_rect_path(x, y, w, h, r):
    return ("M%s,%s H%s A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s H%s A%s,%s 0 0 1 %s,%s V%s "
            "A%s,%s 0 0 1 %s,%s Z" % (
                f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r),
                f(x + w - r), f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r),
                f(x + r), f(y)))


# ---------------------------------------------------------------------------------------------
# The static parts: body, solar panel, display, band, keypad plate, key wells.

def draw_body(s):
    s.linear("body", [(0, "#dedad1"), (0.45, "#d4cfc4"), (1, "#c7c1b4")])
    s.linear("bodyEdge", [(0, "#efebe3"), (0.08, "#d9d4ca"), (0.92, "#b9b3a6"), (1, "#9c968a")])
    s.radial("sheen", [(0, "#f4f1ea", 0.55), (1, "#f4f1ea", 0)], cx=0.22, cy=0.08, r=0.7)
    # Outline of the casing, then the face plate a little inside it.
    s.rect(2, 2, 503, 908, 26, fill="#8f897d")
    s.rect(3, 3, 501, 906, 25, fill="url(#bodyEdge)")
    s.rect(6, 6, 495, 899, 22, fill="url(#body)")
    s.rect(6, 6, 495, 899, 22, fill="url(#sheen)")


def draw_solar(s):
    # The frame: a dark moulded surround, sunk into the body (shadow above, light lip below).
    s.rect(44, 37, 414, 140, 9, fill="#a59f92")
    s.rect(46, 40, 410, 137, 8, fill="#ece8df")
    s.linear("solarFrame", [(0, "#3b3a38"), (1, "#575550")])
    s.rect(46, 39, 410, 136, 8, fill="url(#solarFrame)")
    s.rect(51, 44, 400, 126, 4, fill="#1d1a1e")
    # Four cells of amorphous silicon, violet-brown, with their fine strips.
    s.linear("cell", [(0, "#3e3342"), (0.5, "#2d2531"), (1, "#241e28")], x1=0, y1=0, x2=1, y2=1)
    cell_w = (396 - 3 * 3) / 4.0
    for i in range(4):
        x = 53 + i * (cell_w + 3)
        s.rect(x, 46, cell_w, 122, 1.5, fill="url(#cell)")
        strips = 9
        for k in range(1, strips):
            lx = x + k * cell_w / strips
            s.rect(lx - 0.5, 47, 1, 120, fill="#5b4f62", opacity=0.45)
        s.rect(x, 46, cell_w, 3, fill="#6d6270", opacity=0.5)
        s.rect(x, 165, cell_w, 3, fill="#6d6270", opacity=0.5)
    # A soft reflection across the glass.
    s.path("M53,46 H190 L120,168 H53 Z", fill="#f3eff7", opacity=0.06)
    s.path("M215,46 H250 L180,168 H145 Z", fill="#f3eff7", opacity=0.04)


def draw_display(s):
    # The silver bezel around the liquid-crystal window.
    s.rect(32, 186, 443, 111, 12, fill="#8c8f92")
    s.linear("bezel", [(0, "#d4d7d9"), (0.5, "#bfc3c6"), (1, "#aeb2b6")])
    s.rect(33, 187, 441, 109, 11, fill="url(#bezel)")
    s.linear("bezelSheen", [(0, "#f1f2f3", 0.6), (1, "#f1f2f3", 0)])
    s.rect(35, 189, 437, 14, 9, fill="url(#bezelSheen)")
    # The recess of the window: dark walls, deeper at the top.
    s.linear("well", [(0, "#1f2321"), (1, "#4a5049")])
    s.rect(70, 202, 365, 76, 5, fill="#e3e6e8")
    s.rect(70, 201, 365, 75, 5, fill="url(#well)")
    # The liquid-crystal window itself: flat, RGB(150,166,136).
    s.rect(78, 210, 350, 60, fill="#96a688")
    # Printed caption under the window.
    s.text(253.5, 289, "8 РАЗРЯДОВ  ·  СОЛНЕЧНОЕ ПИТАНИЕ", 8.5, "#55595d", weight="normal",
           room=400)


def draw_band(s):
    # A light printed band with the model's captions and our emblem.
    s.rect(30, 305, 447, 30, 6, fill="#b9b3a6")
    s.linear("band", [(0, "#ebe8e0"), (1, "#e1ddd3")])
    s.rect(30, 306, 447, 28, 6, fill="url(#band)")
    s.text(46, 325.5, "МИКРОКАЛЬКУЛЯТОР", 12, "#4a4741", weight="bold", anchor="start",
           room=162)
    s.rect(214, 317.5, 118, 2, fill="#b14a36")
    s.rect(214, 321.5, 118, 2, fill="#3f6aa8")
    # Emblem: a dark badge with the model name.
    s.linear("badge", [(0, "#3c4147"), (1, "#22262b")])
    s.rect(348, 300, 118, 40, 7, fill="#8c867a")
    s.rect(349, 301, 116, 38, 6, fill="url(#badge)")
    s.rect(352, 304, 110, 2, 1, fill="#70767d", opacity=0.8)
    s.path("M358,331 L366,309 H371 L363,331 Z", fill="#d2533f")
    s.path("M366,331 L374,309 H379 L371,331 Z", fill="#e9b44c")
    s.text(420, 330, "TR48", 23, "#f0ede6", weight="bold", style="italic")


def draw_keypad(s):
    # The keyboard sits on a slightly sunk plate.
    s.rect(14, 468, 479, 424, 16, fill="#aba598")
    s.rect(14, 470, 479, 423, 16, fill="#e6e2d9")
    s.linear("plate", [(0, "#c9c3b6"), (1, "#d0cabe")])
    s.rect(15, 470, 477, 421, 15, fill="url(#plate)")
    # The wells the keys sit in.
    s.linear("keyWell", [(0, "#5d584f"), (0.5, "#7b766b"), (1, "#9a948a")])
    for cx in COLS:
        for cy in ROWS:
            s.rect(cx - 34, cy - 22, 68, 47, 10, fill="#ebe7de")
            s.rect(cx - 34, cy - 23, 68, 46, 10, fill="url(#keyWell)")
            s.rect(cx - 32, cy - 21, 64, 43, 8, fill="#4a463f", opacity=0.55)


# ---------------------------------------------------------------------------------------------
# The key caps.

def define_cap_gradients(s):
    for kind, p in PALETTE.items():
        s.linear("top_" + kind, [(0, p["top"][0]), (1, p["top"][1])])
        s.linear("down_" + kind, [(0, p["down"][1]), (0.35, p["down"][0]), (1, p["down"][1])])
        s.linear("skirt_" + kind, [(0, p["skirt"][0]), (1, p["skirt"][1])])
    s.linear("rim", [(0, "#f5f3ee", 0.55), (0.3, "#f5f3ee", 0.0)])
    s.linear("downShade", [(0, "#111111", 0.35), (1, "#111111", 0.0)])


def legend(s, kind, cx, cy, ink):
    """The printed legend, centred at (cx, cy) (the centre of the cap's top surface)."""
    if kind.startswith("digit:"):
        s.text(cx, cy + 10, kind[6:], 28, ink)
    elif kind.startswith("text:"):
        t = kind[5:]
        if t == "/−/":
            s.text(cx, cy + 7, t, 20, ink)
        elif len(t) > 1:
            s.text(cx, cy + 7.5, t, 21, ink)
        else:
            s.text(cx, cy + 9, t, 25, ink)
    elif kind == "clear":
        s.text(cx + 4, cy + 9, "С", 26, ink)
        s.circle(cx - 13, cy, 3.2, ink)
    elif kind == "point":
        s.circle(cx, cy + 5, 4.2, ink)
    elif kind == "sqrt":
        s.path("M%s,%s L%s,%s L%s,%s L%s,%s H%s" % (
            f(cx - 14), f(cy + 1), f(cx - 10), f(cy - 1.5), f(cx - 3.5), f(cy + 10.5), f(cx + 3), f(cy - 11),
            f(cx + 14)), stroke=ink, sw=3.2)
    elif kind == "divide":
        s.path("M%s,%s H%s" % (f(cx - 11), f(cy), f(cx + 11)), stroke=ink, sw=3.4)
        s.circle(cx, cy - 7.5, 2.7, ink)
        s.circle(cx, cy + 7.5, 2.7, ink)
    elif kind == "times":
        s.path("M%s,%s L%s,%s M%s,%s L%s,%s" % (f(cx - 8), f(cy - 8), f(cx + 8), f(cy + 8), f(cx + 8),
                                                f(cy - 8), f(cx - 8), f(cy + 8)), stroke=ink, sw=3.4)
    elif kind == "minus":
        s.path("M%s,%s H%s" % (f(cx - 11), f(cy), f(cx + 11)), stroke=ink, sw=3.4)
    elif kind == "plus":
        s.path("M%s,%s H%s M%s,%s V%s" % (f(cx - 11), f(cy), f(cx + 11), f(cx), f(cy - 11), f(cy + 11)),
               stroke=ink, sw=3.4)
    elif kind == "equals":
        s.path("M%s,%s H%s M%s,%s H%s" % (f(cx - 11), f(cy - 4.5), f(cx + 11), f(cx - 11), f(cy + 4.5),
                                          f(cx + 11)), stroke=ink, sw=3.4)
    elif kind == "recall":
        # П and an arrow to x.
        s.text(cx - 14, cy + 7, "П", 19, ink)
        s.path("M%s,%s H%s M%s,%s L%s,%s L%s,%s" % (f(cx - 5.5), f(cy), f(cx + 4.5), f(cx + 1), f(cy - 4),
                                                    f(cx + 5), f(cy), f(cx + 1), f(cy + 4)),
               stroke=ink, sw=2.4)
        s.text(cx + 14, cy + 7, "x", 20, ink)
    elif kind in ("mminus", "mplus"):
        s.text(cx - 8, cy + 7.5, "П", 21, ink)
        d = "M%s,%s H%s" % (f(cx + 4), f(cy), f(cx + 17))
        if kind == "mplus":
            d += " M%s,%s V%s" % (f(cx + 10.5), f(cy - 6.5), f(cy + 6.5))
        s.path(d, stroke=ink, sw=3)


def draw_cap(s, cx, cy, kind, face, pressed):
    p = PALETTE[kind]
    hw, hh = CAP_HALF_W, CAP_HALF_H
    if not pressed:
        # Skirt (front and sides), then the top surface tilted towards the user.
        s.rect(cx - hw, cy - hh, 2 * hw, 2 * hh, 7, fill="url(#skirt_%s)" % kind)
        top = (cx - hw + 3, cy - hh + 1, 2 * hw - 6, 2 * hh - 8)
        s.rect(*top, rx=6, fill="url(#top_%s)" % kind)
        s.rect(*top, rx=6, fill="url(#rim)")
        legend(s, face, cx, cy - 2.5, p["ink"])
    else:
        # Pushed in: the cap sinks, the skirt hides, the top is darker and shaded from above.
        s.rect(cx - hw + 1, cy - hh + 3, 2 * hw - 2, 2 * hh - 3, 7, fill="url(#skirt_%s)" % kind)
        top = (cx - hw + 3, cy - hh + 4, 2 * hw - 6, 2 * hh - 7)
        s.rect(*top, rx=6, fill="url(#down_%s)" % kind)
        s.rect(cx - hw + 3, cy - hh + 4, 2 * hw - 6, 8, 6, fill="url(#downShade)")
        legend(s, face, cx, cy + 1, p["ink"])


def make_face(pressed):
    s = Svg(W, H)
    draw_body(s)
    draw_solar(s)
    draw_display(s)
    draw_band(s)
    draw_keypad(s)
    define_cap_gradients(s)
    for row, col, _name, kind, face in KEYS:
        draw_cap(s, COLS[col], ROWS[row], kind, face, pressed)
    return s


def make_icon():
    s = Svg(64, 64)
    s.linear("ibody", [(0, "#e2ded5"), (1, "#c2bcae")])
    s.rect(8, 2, 48, 60, 8, fill="#6f6a60")
    s.rect(9, 3, 46, 58, 7, fill="url(#ibody)")
    s.rect(13, 8, 38, 15, 2, fill="#2c3030")
    s.rect(15, 10, 34, 11, fill="#96a688")
    s.text(47, 19.5, "48", 10, "#1a1c1a", anchor="end")
    colours = ["#b8382a", "#5d636b", "#30609f"]
    for r in range(3):
        for c in range(3):
            colour = colours[0] if (r, c) == (0, 0) else colours[2] if c == 2 else "#d5d1c8"
            if (r, c) == (0, 1):
                colour = colours[1]
            s.rect(14 + c * 13, 28 + r * 11, 10, 8, 2, fill="#4a463f")
            s.rect(14 + c * 13, 27.5 + r * 11, 10, 7, 2, fill=colour)
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = os.path.dirname(here)
    make_face(False).write(os.path.join(assets, "face.svg"))
    make_face(True).write(os.path.join(assets, "face_down.svg"))
    make_icon().write(os.path.join(assets, "icon.svg"))


if __name__ == "__main__":
    main()
