#!/usr/bin/env python3
"""Writes the bubble emoji and balloon drawings (assets/sprites/emoji, assets/sprites/bubble).

Run by hand after changing a drawing; the JSON it writes is what the game loads."""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")
INK = "#3a2a12"
YELLOW = "#ffd23f"
STICKER = "#1c1206"


def circle(cx, cy, r, fill=None, outline=None, w=0):
    s = {"type": "circle", "cx": cx, "cy": cy, "r": r}
    if fill: s["fill"] = fill
    if outline: s.update(outline=outline, outlineWidth=w)
    return s


def ellipse(cx, cy, rx, ry, fill=None, outline=None, w=0):
    s = {"type": "ellipse", "cx": cx, "cy": cy, "rx": rx, "ry": ry}
    if fill: s["fill"] = fill
    if outline: s.update(outline=outline, outlineWidth=w)
    return s


def path(d, fill=None, outline=INK, w=5):
    s = {"type": "path", "d": d}
    if fill: s["fill"] = fill
    if outline: s.update(outline=outline, outlineWidth=w)
    return s


def poly(points, fill=None, outline=None, w=0):
    s = {"type": "polygon", "points": points}
    if fill: s["fill"] = fill
    if outline: s.update(outline=outline, outlineWidth=w)
    return s


def rrect(x, y, w_, h, r, fill=None, outline=None, w=0):
    s = {"type": "roundRect", "x": x, "y": y, "w": w_, "h": h, "r": r}
    if fill: s["fill"] = fill
    if outline: s.update(outline=outline, outlineWidth=w)
    return s


def face(color=YELLOW):
    return [circle(64, 68, 56, "#00000030"), circle(64, 64, 56, color, INK, 5),
            ellipse(44, 30, 16, 8, "#ffffff70")]


# ---- eyes
def dots(y=54, r=6):
    return [circle(44, y, r, INK), circle(84, y, r, INK)]


def arcs_up(y=56):  # happy closed eyes ^ ^
    return [path(f"M 34 {y} Q 44 {y-12} 54 {y}"), path(f"M 74 {y} Q 84 {y-12} 94 {y}")]


def arcs_down(y=52):  # sleepy / relaxed closed eyes
    return [path(f"M 34 {y} Q 44 {y+10} 54 {y}"), path(f"M 74 {y} Q 84 {y+10} 94 {y}")]


def wide(y=52):
    return [circle(44, y, 11, "#ffffff", INK, 4), circle(84, y, 11, "#ffffff", INK, 4),
            circle(44, y, 4, INK), circle(84, y, 4, INK)]


def lines(y=54):
    return [path(f"M 34 {y} L 54 {y}"), path(f"M 74 {y} L 94 {y}")]


def brows_angry():
    return [path("M 30 38 L 54 48"), path("M 98 38 L 74 48")]


def brows_worry():
    return [path("M 32 44 L 54 36"), path("M 96 44 L 74 36")]


def crosses(y=52):
    out = []
    for cx in (44, 84):
        out += [path(f"M {cx-8} {y-8} L {cx+8} {y+8}"), path(f"M {cx+8} {y-8} L {cx-8} {y+8}")]
    return out


def hearts_eyes():
    return [heart(44, 52, 0.55, "#e8304a"), heart(84, 52, 0.55, "#e8304a")]


# ---- mouths
def smile(w=22, y=80, depth=14):
    return [path(f"M {64-w} {y} Q 64 {y+depth*2} {64+w} {y}")]


def grin():
    return [path("M 38 76 Q 64 112 90 76 Z", "#7a1f1f", INK, 5),
            path("M 46 84 Q 64 96 82 84", None, "#ff8a8a", 5)]


def frown(y=94):
    return [path(f"M 44 {y} Q 64 {y-20} 84 {y}")]


def flat(y=88, w=18):
    return [path(f"M {64-w} {y} L {64+w} {y}")]


def oh(r=9, y=90):
    return [ellipse(64, y, r, r * 1.2, "#7a1f1f", INK, 4)]


def wavy(y=88):
    return [path(f"M 40 {y} Q 46 {y-8} 52 {y} Q 58 {y+8} 64 {y} Q 70 {y-8} 76 {y} Q 82 {y+8} 88 {y}")]


def smirk_mouth():
    return [path("M 46 88 Q 70 92 88 76")]


def teeth():
    return [rrect(38, 78, 52, 20, 8, "#ffffff", INK, 4), path("M 38 88 L 90 88", w=3),
            path("M 51 78 L 51 98", w=3), path("M 64 78 L 64 98", w=3), path("M 77 78 L 77 98", w=3)]


def tongue():
    return [path("M 40 80 Q 64 96 88 80", w=5), path("M 56 86 Q 56 108 68 106 Q 78 104 74 86", "#ff6b8a", INK, 4)]


def blush():
    return [ellipse(34, 74, 10, 6, "#ff7a8a90"), ellipse(94, 74, 10, 6, "#ff7a8a90")]


def tear(x, y, s=1.0):
    return [path(f"M {x} {y} Q {x-9*s} {y+14*s} {x} {y+18*s} Q {x+9*s} {y+14*s} {x} {y} Z", "#5ab4ff", "#1f6fb8", 3)]


def sweat():
    return tear(98, 22, 1.2)


def heart(cx, cy, s=1.0, fill="#e8304a"):
    def p(x, y):
        return f"{cx + x * s:.1f} {cy + y * s:.1f}"
    d = (f"M {p(0, 14)} C {p(-30, -6)} {p(-18, -34)} {p(0, -16)} "
         f"C {p(18, -34)} {p(30, -6)} {p(0, 14)} Z")
    return path(d, fill, "#8a1020", max(2, 4 * s))


def moved(shape, k=1.0, dx=0.0, dy=0.0):
    """The shape scaled by k about the canvas centre, then shifted (paths hold absolute pairs)."""
    def x(v): return round(64 + (v - 64) * k + dx, 2)
    def y(v): return round(64 + (v - 64) * k + dy, 2)
    s = dict(shape)
    t = s["type"]
    if t == "circle":
        s.update(cx=x(s["cx"]), cy=y(s["cy"]), r=round(s["r"] * k, 2))
    elif t == "ellipse":
        s.update(cx=x(s["cx"]), cy=y(s["cy"]), rx=round(s["rx"] * k, 2), ry=round(s["ry"] * k, 2))
    elif t == "roundRect":
        s.update(x=x(s["x"]), y=y(s["y"]), w=round(s["w"] * k, 2), h=round(s["h"] * k, 2), r=round(s["r"] * k, 2))
    elif t == "polygon":
        s["points"] = [[x(px), y(py)] for px, py in s["points"]]
    elif t == "path":
        nums = iter(re.findall(r"-?\d+(?:\.\d+)?|[A-Za-z]", s["d"]))
        out = []
        for tok in nums:
            if tok.isalpha():
                out.append(tok)
            else:
                out += [f"{x(float(tok)):g}", f"{y(float(next(nums))):g}"]
        s["d"] = " ".join(out)
    if "outlineWidth" in s:
        s["outlineWidth"] = round(s["outlineWidth"] * k, 2)
    return s


def solid(shape):
    """Opaque art (not a highlight, a blush or a shadow): what the backing follows."""
    colour = shape.get("fill") or shape.get("outline") or ""
    return not (len(colour) == 9 and colour[7:] < "c0")


def backed(shapes):
    """Emoji sit on any background (the sun, the moon, the sky): each is drawn a little smaller on a
    dark border and a soft shadow that follow its outline, so it reads on yellow as on black."""
    art = [moved(s, 0.9) for s in shapes]
    back = []
    for width, colour, dy in ((16, "#00000028", 3), (10, "#00000048", 2), (6, STICKER, 0)):
        for s in art:
            if not solid(s):
                continue
            b = moved(s, 1.0, 0, dy)
            if "fill" in b:
                b["fill"] = colour
            b.update(outline=colour, outlineWidth=b.get("outlineWidth", 0) + width)
            back.append(b)
    return back + art


def canvas(shapes):
    return {"size": [128, 128], "scale": 2, "shapes": backed(shapes)}


def coin(cx, cy, r):
    return [circle(cx, cy + 3, r, "#b86e00"), circle(cx, cy, r, "#ffc83a", "#8a5200", 4),
            circle(cx, cy, r * 0.65, None, "#e59400", 3)]


def dollar(cx, cy, s=1.0, color="#1e7a2e"):
    return [path(f"M {cx+10*s} {cy-12*s} Q {cx} {cy-20*s} {cx-10*s} {cy-10*s} Q {cx-14*s} {cy-2*s} {cx} {cy} "
                 f"Q {cx+14*s} {cy+4*s} {cx+10*s} {cy+12*s} Q {cx} {cy+20*s} {cx-10*s} {cy+12*s}", None, color, 5 * s),
            path(f"M {cx} {cy-24*s} L {cx} {cy+24*s}", None, color, 4 * s)]


def no_sign(shapes):
    return shapes + [circle(64, 64, 54, None, "#d62020", 10), path("M 26 26 L 102 102", None, "#d62020", 10)]


E = {}
E["Smile"] = face() + arcs_up() + smile() + blush()
E["Cry"] = face() + arcs_down(50) + frown(96) + tear(40, 60, 1.4) + tear(88, 60, 1.4)
E["Fear"] = face("#cfe3a8") + brows_worry() + wide() + oh(11, 92)
E["Angry"] = face("#ff7b4a") + brows_angry() + dots(58) + frown(98)
E["Alarm"] = [circle(64, 68, 54, "#ffffff", "#d62020", 8), rrect(56, 28, 16, 50, 8, "#d62020"), circle(64, 96, 9, "#d62020")]
E["Expressionless"] = face() + lines() + flat()
E["Fearfull"] = face("#bcd6ff") + brows_worry() + wide(54) + wavy(92) + sweat()
E["Laugh"] = face() + arcs_up(52) + grin() + tear(24, 50, 0.9) + tear(104, 50, 0.9)
E["Love"] = face() + hearts_eyes() + smile(20, 82, 12)
E["Money"] = coin(64, 64, 52) + dollar(64, 64, 1.3)
E["Ring"] = [circle(64, 82, 36, None, "#e3b23c", 12), circle(64, 82, 36, None, "#9a6b00", 2),
             poly([[48, 42], [56, 26], [72, 26], [80, 42], [64, 56]], "#9fe8ff", "#2a7fa8", 4),
             path("M 56 26 L 64 42 L 72 26", None, "#2a7fa8", 3)]
E["SlightySmile"] = face() + dots() + smile(18, 84, 7)
E["Smirk"] = face() + [path("M 34 52 L 52 56"), path("M 76 56 L 94 52")] + dots(60, 5) + smirk_mouth()
E["PrincessIcon"] = [poly([[20, 96], [14, 40], [42, 66], [64, 28], [86, 66], [114, 40], [108, 96]], "#ffd23f", "#9a6b00", 5),
                     rrect(18, 92, 92, 18, 6, "#f5b800", "#9a6b00", 5),
                     circle(64, 70, 8, "#e8304a"), circle(40, 80, 6, "#4ac0ff"), circle(88, 80, 6, "#4ac0ff"),
                     circle(14, 40, 6, "#ffd23f", "#9a6b00", 3), circle(114, 40, 6, "#ffd23f", "#9a6b00", 3),
                     circle(64, 28, 6, "#ffd23f", "#9a6b00", 3)]
E["Diamond"] = [poly([[26, 48], [44, 26], [84, 26], [102, 48], [64, 106]], "#7fe0ff", "#1f6fb8", 5),
                path("M 26 48 L 102 48", None, "#1f6fb8", 3), path("M 44 26 L 54 48 L 64 106 L 74 48 L 84 26", None, "#1f6fb8", 3),
                poly([[48, 32], [56, 32], [52, 44]], "#ffffffb0")]
E["CoinBag"] = [path("M 44 30 Q 64 42 84 30 L 76 46 Q 110 64 104 96 Q 100 116 64 116 Q 28 116 24 96 Q 18 64 52 46 Z",
                     "#c98a4a", "#6b3f1d", 5), path("M 50 46 L 78 46", None, "#6b3f1d", 6)] + dollar(64, 84, 0.9, "#ffd23f")
E["Prostrate"] = face() + arcs_down(60) + flat(90, 10) + [ellipse(28, 100, 14, 9, "#ffd23f", INK, 4), ellipse(100, 100, 14, 9, "#ffd23f", INK, 4)]
E["QuintingTongue"] = face() + [path("M 34 44 L 52 54 L 34 62"), path("M 94 44 L 76 54 L 94 62")] + tongue()
E["Sad"] = face() + brows_worry() + dots(58, 5) + frown(96) + tear(40, 64, 0.8)
E["NoMoney"] = no_sign(coin(64, 64, 40) + dollar(64, 64, 1.0))
E["Meat"] = [path("M 36 36 Q 76 10 100 42 Q 116 76 84 88 Q 60 96 44 80 Q 20 64 36 36 Z", "#c0502e", "#6b2410", 5),
             path("M 48 48 Q 68 34 86 50", None, "#f5b8a0", 5),
             rrect(22, 84, 30, 12, 6, "#fff4dc", "#6b3f1d", 4), circle(20, 84, 8, "#fff4dc", "#6b3f1d", 4), circle(20, 98, 8, "#fff4dc", "#6b3f1d", 4)]
E["BigMeat"] = [path("M 24 30 Q 84 0 114 40 Q 126 92 76 100 Q 40 104 26 80 Q 8 56 24 30 Z", "#b8441f", "#6b2410", 6),
                path("M 36 42 Q 70 20 100 44", None, "#f5b8a0", 6), path("M 40 62 Q 70 46 96 66", None, "#f5b8a0", 4),
                rrect(10, 94, 36, 14, 7, "#fff4dc", "#6b3f1d", 4), circle(8, 94, 9, "#fff4dc", "#6b3f1d", 4), circle(8, 110, 9, "#fff4dc", "#6b3f1d", 4)]
E["Beer"] = [rrect(30, 36, 56, 80, 8, "#f5a623", "#6b3f1d", 5), path("M 86 52 Q 110 52 110 76 Q 110 98 86 98", None, "#6b3f1d", 7),
             circle(40, 34, 12, "#ffffff", "#c8c8c8", 3), circle(58, 28, 14, "#ffffff", "#c8c8c8", 3), circle(76, 34, 12, "#ffffff", "#c8c8c8", 3),
             path("M 46 56 L 46 104", None, "#ffd27a", 5), path("M 70 56 L 70 104", None, "#ffd27a", 5)]
E["Confident"] = face() + [rrect(26, 44, 32, 20, 8, "#222222"), rrect(70, 44, 32, 20, 8, "#222222"), path("M 58 52 L 70 52", None, "#222222", 5)] + smirk_mouth()
E["Doubt"] = face() + [path("M 32 44 L 52 40"), path("M 76 36 L 96 44")] + dots(56, 5) + [path("M 46 92 Q 56 84 64 90 Q 72 96 82 88")] + \
    [path("M 100 8 Q 114 8 114 20 Q 114 30 104 32 L 104 40", None, "#1f6fb8", 5), circle(104, 50, 3, "#1f6fb8")]
E["HardUnderstand"] = face() + [path("M 34 50 L 52 58"), path("M 94 50 L 76 58")] + [circle(44, 60, 4, INK), circle(84, 60, 4, INK)] + wavy(92) + \
    [path("M 96 10 Q 106 0 116 10 Q 116 20 106 22 Q 96 26 104 34", None, "#1f6fb8", 4), path("M 14 18 Q 22 8 30 18", None, "#1f6fb8", 4)]
E["Party"] = face() + arcs_up(58) + grin() + [poly([[38, 16], [64, -4], [58, 22]], "#4ac0ff", "#1f6fb8", 4),
                                              circle(16, 30, 4, "#e8304a"), circle(110, 20, 4, "#4ac04a"), circle(112, 46, 4, "#ffa000")]
E["Shy"] = face() + arcs_down(54) + smile(12, 86, 6) + [ellipse(34, 74, 13, 8, "#ff5a7aa0"), ellipse(94, 74, 13, 8, "#ff5a7aa0")]
E["Think"] = face() + [path("M 32 42 L 52 46"), path("M 76 38 L 96 42")] + dots(56, 5) + flat(88, 12) + \
    [ellipse(90, 104, 14, 10, "#ffd23f", INK, 4), path("M 82 96 L 74 78", None, INK, 6)]
E["Uncomfortable"] = face("#e6e29a") + brows_worry() + lines(56) + wavy(90) + sweat()
E["Dead"] = face("#d7d7c8") + crosses() + [path("M 44 90 L 84 90")] + [path("M 74 90 Q 78 104 86 100 Q 92 96 86 90", "#ff6b8a", INK, 3)]
E["Check"] = [circle(64, 64, 54, "#3cc464", "#1e7a2e", 6), path("M 36 66 L 56 86 L 94 44", None, "#ffffff", 14)]
E["NoSmoking"] = no_sign([rrect(22, 56, 70, 16, 3, "#ffffff", "#555555", 3), rrect(92, 56, 14, 16, 3, "#ff7a30", "#555555", 3),
                          path("M 100 48 Q 94 38 102 28 Q 110 18 102 10", None, "#999999", 4)])
E["crazy"] = face() + [circle(44, 52, 13, "#ffffff", INK, 4), circle(84, 52, 7, "#ffffff", INK, 4), circle(47, 55, 5, INK), circle(82, 50, 3, INK)] + tongue()
E["GetHight"] = face() + arcs_down(54) + smile(20, 80, 10) + [path("M 64 -2 L 64 20", None, "#4ac04a", 5),
                                                            poly([[64, -6], [54, 8], [74, 8]], "#4ac04a"),
                                                            circle(18, 24, 7, None, "#9a6bff", 3), circle(108, 20, 5, None, "#9a6bff", 3)]
E["MoveRight"] = [circle(64, 64, 54, "#4ac0ff", "#1f6fb8", 6), poly([[28, 52], [70, 52], [70, 32], [104, 64], [70, 96], [70, 76], [28, 76]], "#ffffff", "#1f6fb8", 3)]
E["Scare"] = face("#dfe8ff") + wide(50) + [path("M 30 32 L 52 36"), path("M 98 32 L 76 36")] + \
    [ellipse(64, 94, 16, 14, "#7a1f1f", INK, 4)] + sweat() + tear(26, 24, 1.0)
E["Silence"] = face() + dots(52) + [path("M 42 88 L 86 88"), path("M 52 80 L 52 96", w=3), path("M 64 80 L 64 96", w=3), path("M 76 80 L 76 96", w=3)]
E["Sleep"] = face() + arcs_down(56) + oh(6, 92) + [path("M 92 8 L 110 8 L 92 26 L 110 26", None, "#1f6fb8", 4),
                                                   path("M 78 30 L 90 30 L 78 42 L 90 42", None, "#1f6fb8", 3)]
E["Uncomfortable2"] = face("#e2f0a0") + [path("M 32 56 L 52 50"), path("M 76 50 L 96 56")] + teeth() + sweat()
E["Welcome"] = face() + arcs_up() + smile(22, 80, 14) + [ellipse(106, 86, 16, 20, "#ffd23f", INK, 4),
                                                      path("M 98 70 L 96 56", None, INK, 4), path("M 106 68 L 106 52", None, INK, 4), path("M 114 70 L 116 56", None, INK, 4)]
E["Blink"] = face() + [circle(44, 54, 6, INK), path("M 74 56 Q 84 46 94 56")] + smile(20, 82, 10) + blush()
E["Kiss"] = face() + arcs_up(54) + [path("M 58 82 Q 70 88 60 94 Q 70 100 58 106", None, INK, 5)] + [heart(100, 90, 0.5)] + blush()
E["Lips"] = [path("M 14 64 Q 36 34 64 52 Q 92 34 114 64 Q 92 98 64 98 Q 36 98 14 64 Z", "#e8304a", "#8a1020", 5),
             path("M 14 64 Q 64 74 114 64", None, "#8a1020", 4), ellipse(44, 54, 10, 4, "#ffffff70")]
E["Lovely"] = face() + arcs_up(52) + smile(20, 80, 12) + blush() + [heart(18, 22, 0.5), heart(108, 18, 0.6), heart(112, 60, 0.4)]
E["Evil"] = [poly([[20, 42], [18, 2], [46, 24]], "#9a3ad6", "#4a1070", 4), poly([[108, 42], [110, 2], [82, 24]], "#9a3ad6", "#4a1070", 4)] + \
    face("#b45ae6") + brows_angry() + dots(58, 5) + [path("M 38 82 Q 64 108 90 82")]
E["Angel"] = face() + arcs_down(54) + smile(18, 84, 10) + [ellipse(64, 8, 34, 8, None, "#ffd23f", 6), ellipse(64, 8, 34, 8, None, "#c89a00", 1.5)]


def balloon():
    # Nine-sliced body: corners 28 texels at scale 2 keep their curve at any balloon size.
    return {"size": [96, 96], "scale": 2, "border": [28, 28, 28, 28],
            "shapes": [rrect(3, 5, 90, 88, 24, "#00000030"),
                       rrect(3, 3, 90, 88, 24, "#ffffff", INK, 5)]}


def tail():
    # Drawn over the body's lower edge: the white top hides the outline where they meet.
    return {"size": [40, 34], "scale": 2, "pivot": [0.5, 1],
            "shapes": [poly([[2, 0], [38, 0], [14, 32]], "#ffffff"),
                       path("M 2 2 L 14 32 L 38 2", None, INK, 5)]}


def write(rel, data):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")


def main():
    for name, shapes in E.items():
        write(f"emoji/{name}.json", canvas(shapes))
    write("bubble/Balloon.json", balloon())
    write("bubble/BalloonTail.json", tail())
    print(len(E), "emoji")


if __name__ == "__main__":
    main()
