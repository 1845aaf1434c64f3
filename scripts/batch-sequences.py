#!/usr/bin/env python3
"""Batch sessions for batch_replay: records "<byte count>\\n<bytes>", reproducible from a seed.

    scripts/batch-sequences.py [count] [seed] > records

Each record is one whole session. Besides the random lines of batch-lines.py, the records aim at
what differs between systems and runtimes: results that overflow to the E state, roots of negative
numbers and the extended functions, every rounding rule and place count, CR LF line ends, a 0x1A
byte (the end of a text file to some C runtimes), bytes that are not UTF-8, a last line without
its line end.
"""
import importlib.util
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location("batch_lines", os.path.join(here, "batch-lines.py"))
batch_lines = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(batch_lines)

DIGITS = "0123456789"


def big(rng):
    return " ".join(rng.choice(DIGITS[1:]) for _ in range(rng.randint(6, 9)))


def e_state(rng):
    op = rng.choice(["*", "*", "/", "+", "-"])
    tail = rng.choice(["=", "= =", "= *", "= С", "= СК", "= BS", "= 5"])
    first = big(rng)
    second = rng.choice([big(rng), "0", ". 0 0 1", "0 . 0 0 0 0 0 0 1"])
    return ["%s %s %s %s" % (first, op, second, tail)]


def roots(rng):
    n = " ".join(rng.choice(DIGITS) for _ in range(rng.randint(1, 8)))
    lines = [":set ShowBtnF=1", ":set Rad_Gr=%d" % rng.randint(0, 1)]
    lines.append("%s%s SQRT" % (n, rng.choice(["", " /-/"])))
    for _ in range(rng.randint(1, 5)):
        lines.append("F %s %s" % (rng.choice(DIGITS), rng.choice(["", "=", "SQRT", "* 3 =", "F 0"])))
        lines.append("%s %s" % (" ".join(rng.choice(DIGITS + ".") for _ in range(rng.randint(1, 6))),
                                rng.choice(["SQRT", "F 1", "F 2", "F 5", "F 7", "F 9", "%", "/-/ SQRT"])))
    return lines


def rounding(rng):
    lines = [":set EOkr=%d" % rng.randint(-9, 9), ":set TypeOkr=%d" % rng.randint(-2, 5)]
    for _ in range(rng.randint(1, 6)):
        a = " ".join(rng.choice(DIGITS) for _ in range(rng.randint(1, 8)))
        b = " ".join(rng.choice(DIGITS[1:]) for _ in range(rng.randint(1, 4)))
        lines.append("%s %s %s = %s" % (a, rng.choice(["/", "*", "-", "+"]), b, rng.choice(["", "RG", "= =", "%"])))
        if rng.random() < 0.3:
            lines.append(":set EOkr=%d" % rng.randint(-9, 9))
        if rng.random() < 0.3:
            lines.append(":log")
    return lines


def random_lines(rng):
    return [batch_lines.line(rng) for _ in range(rng.randint(1, 30))]


def session(rng):
    kind = rng.random()
    if kind < 0.2:
        lines = e_state(rng) + random_lines(rng)[:3]
    elif kind < 0.4:
        lines = roots(rng)
    elif kind < 0.6:
        lines = rounding(rng)
    else:
        lines = random_lines(rng)
    data = [line.encode("utf-8") for line in lines]
    # What a Windows editor, a text-mode runtime or a broken pipe could put in the input.
    if rng.random() < 0.25:
        eol = b"\r\n"
    else:
        eol = b"\n"
    if rng.random() < 0.15 and data:
        i = rng.randrange(len(data))
        at = rng.randint(0, len(data[i]))
        data[i] = data[i][:at] + b"\x1a" + data[i][at:]
    if rng.random() < 0.15 and data:
        i = rng.randrange(len(data))
        at = rng.randint(0, len(data[i]))
        data[i] = data[i][:at] + rng.choice([b"\xff", b"\xd0", b"\xc0\x80", b"\xed\xa0\x80", b"\xe2\x82"]) + data[i][at:]
    body = eol.join(data)
    if rng.random() < 0.9:
        body += eol
    return body


def fixed_sessions():
    """The cases every run holds, whatever the seed."""
    return [
        b"1 2 3\r\n+ 4 =\r\n:log\r\n",
        b"9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 =\n:log\n",
        b"5 \x1a + 2 =\n7\n",
        b"\x1a\n3 + 4 =\n",
        b"2 /-/ SQRT\n:log\n",
        b":set ShowBtnF=1\n2 F 4\n2 F 5\n:log\n",
        b":set EOkr=2\n:set TypeOkr=1\n2 / 3 =\n:set TypeOkr=0\n2 / 3 =\n",
        b"\xff\xfe 1\n\xd0\n1 + 1 =",
        b"1 / 0 =\r\nC\r\n",
        b"",
    ]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 3200
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    out = sys.stdout.buffer
    sessions = fixed_sessions()
    while len(sessions) < count:
        sessions.append(session(rng))
    for body in sessions:
        out.write(b"%d\n" % len(body) + body)


if __name__ == "__main__":
    main()
