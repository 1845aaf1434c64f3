#!/usr/bin/env python3
"""Random lines of the batch protocol (calc_tr48 --batch), reproducible from a seed.

    scripts/batch-lines.py [count] [seed]

Keys, the keyboard tokens, settings (the rounding's places and rule among them), :copy, :log and
:paste with numbers and junk. Long digit runs and big products reach the E state; F with the digit
keys reaches roots, powers and the extended functions.
"""
import random
import sys

KEYS = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "/-/", "+", "-", "*", "/", "=",
        "SQRT", "%", "С", "СК", "СП", "ПХ", "П+", "П-"]
COMMANDS = ["F", "RG", "BS", "000", "O", ":copy", ":log"]
FLAGS = ["CBOkr", "ShowBtnF", "BuffObm", "Rad_Gr", "Blink", "KeyDown", "Sound"]
JUNK = ["x", "С1", "c", "++", "1e5", "SQRT2", ":set", ":nope", "F1"]


def number(rng):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 11)))
    if rng.random() < 0.5:
        at = rng.randint(0, len(digits))
        digits = digits[:at] + rng.choice(".,") + digits[at:]
    if rng.random() < 0.3:
        digits = "-" + digits
    return digits


def setting(rng):
    r = rng.random()
    if r < 0.3:
        return "EOkr=%d" % rng.randint(-9, 9)
    if r < 0.55:
        return "TypeOkr=%d" % rng.randint(-2, 5)
    if r < 0.95:
        return "%s=%d" % (rng.choice(FLAGS), rng.choice([0, 1, 1, 1]))
    return rng.choice(["Nope=1", "EOkr", "EOkr=x", "TypeOkr=99999999999"])


def token(rng):
    r = rng.random()
    if r < 0.45:
        return rng.choice(KEYS[:11])  # digits and the point: numbers long enough to overflow
    if r < 0.75:
        return rng.choice(KEYS[11:])
    if r < 0.9:
        return rng.choice(COMMANDS)
    if r < 0.97:
        return ":set " + setting(rng)
    return rng.choice(JUNK)


def line(rng):
    r = rng.random()
    if r < 0.06:
        tail = rng.choice([number(rng), number(rng), " " + number(rng) + "\t", "", "abc", "1e5", "+5", ".0"])
        return ":paste" + ("" if r < 0.01 else " " + tail)
    if r < 0.08:
        return rng.choice(["", "   ", "\t", "1 2\r"])
    sep = rng.choice([" ", " ", "  ", "\t"])
    return sep.join(token(rng) for _ in range(rng.randint(1, 12)))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    out = sys.stdout.buffer
    out.write(b":set ShowBtnF=1\n")
    for _ in range(count):
        out.write(line(rng).encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
