#!/usr/bin/env python3
"""Independent reference for the random effects: prints the fields a seeded generator
changes, for a landscape working image 900 x 600 with result height 600 and no flash
position taken. random_params_test.cpp holds its output for the seed used there.

    python3 random_params_reference.py SEED
"""
import sys

M = 2**32


class Gen:
    def __init__(self, seed):
        self.x = seed % M
        self.draws = 0

    def random(self, n):
        self.x = (self.x * 134775813 + 1) % M
        self.draws += 1
        return (self.x * n) >> 32 if n > 0 else 0


def round_half_even(v):
    return round(v)  # Python rounds halves to even


def random_params(seed, landscape=True, result_height=600, taken=()):
    g = Gen(seed)
    r = {}
    for chances, above, field, rng, off in [(5, 1, "Contrast", 100, 0),
                                            (20, 18, "Temperature", 60, -30),
                                            (10, 4, "Saturation", 100, 0),
                                            (5, 3, "Brightness", 200, -100),
                                            (5, 3, "TopCrop", 100, -50)]:
        if g.random(chances) > above:
            r[field] = g.random(rng) + off
    k = g.random(30)
    styles = {1: "dtAverage", 5: "dtRed", 6: "dtGreen", 7: "dtBlue", 8: "dtYellow", 9: "dtViolet"}
    if k in styles:
        r["DesaturationType"] = styles[k]
    for channel in ("Red", "Green", "Blue"):
        if g.random(5) > 2:
            for other in ("Red", "Green", "Blue"):
                r["RGBIntensity." + other] = g.random(100) if other == channel else -50
    if g.random(5) > 2:
        r["ApplyCrossProcess"] = True
    elif g.random(5) > 2:
        r["ApplyPolaroid"] = True
    if g.random(30) > 15:
        r["Blur"] = g.random(round_half_even(result_height / 400)) + 1
    r["Noise"] = g.random(100) + 55
    if g.random(20) > 16 and landscape:
        r["ApplyQuatro"] = True
    for colour in ("Violet", "Orange", "Yellow", "Blue", "Green", "Red"):
        if g.random(5) > 3:
            r["Apply%sFlash" % colour] = True
            while True:
                p = g.random(7) + 1
                if p not in taken:
                    break
            r[colour + "Flash.position"] = p
            r[colour + "Flash.alpha"] = g.random(155) + 100
    if g.random(10) > 3:
        r["CrossProcessStrength"] = g.random(40) + 30
        r["VignetteStregth"] = -100 - g.random(155)
    if g.random(10) > 7 and landscape:
        r["ApplyFilm"] = True
    if g.random(20) > 17:
        r["ApplyGhost"] = True
    elif g.random(20) > 12:
        r["ScratchesDustDirtIndex"] = g.random(50)
    return r, g.x, g.draws


if __name__ == "__main__":
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    fields, state, draws = random_params(seed)
    for name, value in fields.items():
        print("%s = %s" % (name, value))
    print("state after = %d (%d draws)" % (state, draws))
