#!/usr/bin/env python3
"""Start-up benchmark: the calculator against a minimal Qt window.

Usage: startup.py [--runs N] [--markdown] [--large-files MB] CALCULATOR MINIMAL_WINDOW

Runs under the X display in DISPLAY, which must have no window manager and no other client (the
first window mapped after a start is taken for the started program's). Each program is started
N times, alternately; for each start it measures the time from exec to the mapping of its
window, its resident memory one second later, and the time from SIGTERM to the end of the
process. Prints the medians and the calculator's start time as a multiple of the minimal
window's. With --large-files, the calculator is then also started with a sys.ini and, apart, a
log.txt of that many MiB in its Sys folder (which must be a scratch copy: the files are replaced).
"""
import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import time

SETTLE_S = 1.0   # RSS is read this long after the window is mapped
TIMEOUT_S = 20.0


class MapWatch:
    """MapNotify events on the root window, through xev, with the moment each line arrived."""

    def __init__(self):
        self.proc = subprocess.Popen(["xev", "-root", "-event", "substructure"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.fd = self.proc.stdout.fileno()
        self.pending = b""
        time.sleep(0.3)
        self.drain()

    def drain(self):
        while select.select([self.fd], [], [], 0)[0]:
            if not os.read(self.fd, 65536):
                break
        self.pending = b""

    def wait_for_map(self, deadline):
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            if not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 65536)
            now = time.monotonic()
            if not chunk:
                return None
            self.pending += chunk
            if b"MapNotify event" in self.pending:
                self.pending = b""
                return now
            self.pending = self.pending[-64:]

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def one_run(watch, program, env):
    watch.drain()
    start = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=os.path.dirname(program))
    mapped = watch.wait_for_map(start + TIMEOUT_S)
    if mapped is None:
        proc.kill()
        proc.wait()
        raise RuntimeError(f"{program}: no window mapped within {TIMEOUT_S} s")
    time.sleep(SETTLE_S)
    rss = rss_mib(proc.pid)
    asked = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=TIMEOUT_S)
    ended = time.monotonic()
    return (mapped - start) * 1000.0, rss, (ended - asked) * 1000.0


def large_file_runs(watch, calculator, env, mib, runs):
    """The calculator with a huge settings file, then with a huge log file."""
    sys_dir = os.path.join(os.path.dirname(calculator), "Sys")
    ini = os.path.join(sys_dir, "sys.ini")
    log = os.path.join(sys_dir, "log.txt")
    with open(ini, "rb") as f:
        ordinary = f.read()
    line = b"Junk%08d=0123456789abcdefghijklmnopqrstuvwxyz\r\n"
    count = mib * 1024 * 1024 // len(line % 0)
    cases = [
        ("sys.ini", lambda: open(ini, "wb").write(ordinary + b"".join(line % i for i in range(count)))),
        ("log.txt", lambda: (open(ini, "wb").write(ordinary),
                             open(log, "wb").write(b"".join(b"%08d + 1 =\xa0%08d\r\n" % (i, i + 1)
                                                            for i in range(count))))),
    ]
    rows = []
    for name, make in cases:
        make()
        time.sleep(2.5)  # a file written some time ago, not one still changing
        measured = [one_run(watch, calculator, env) for _ in range(runs)]
        rows.append((f"calculator, {mib} MiB {name}",
                     f"{statistics.median(m[0] for m in measured):.0f}",
                     f"{statistics.median(m[1] for m in measured):.1f}",
                     f"{statistics.median(m[2] for m in measured):.0f}"))
    with open(ini, "wb") as f:
        f.write(ordinary)
    if os.path.exists(log):
        os.remove(log)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("--large-files", type=int, default=0, metavar="MB")
    parser.add_argument("calculator")
    parser.add_argument("minimal")
    args = parser.parse_args()

    env = dict(os.environ, CALC_NO_MESSAGE_BOXES="1")
    programs = [("calculator", os.path.abspath(args.calculator)), ("minimal Qt window", os.path.abspath(args.minimal))]
    watch = MapWatch()
    try:
        for _, program in programs:  # warm the caches; the calculator writes its sys.ini
            one_run(watch, program, env)
        results = {name: [] for name, _ in programs}
        for _ in range(args.runs):
            for name, program in programs:
                results[name].append(one_run(watch, program, env))
        large = large_file_runs(watch, programs[0][1], env, args.large_files, 3) if args.large_files else []
    finally:
        watch.close()

    med = {name: [statistics.median(r[i] for r in runs) for i in range(3)] for name, runs in results.items()}
    ratio = med["calculator"][0] / med["minimal Qt window"][0]
    rows = [(name, f"{m[0]:.0f}", f"{m[1]:.1f}", f"{m[2]:.0f}") for name, m in med.items()] + large
    header = ("program", "exec → mapped, ms", "RSS after start, MiB", "SIGTERM → end, ms")
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|---|---:|---:|---:|")
        for row in rows:
            print("| " + " | ".join(row) + " |")
        print(f"\nMedians of {args.runs} alternate starts each; the calculator starts in {ratio:.2f}× "
              "the minimal window's time.")
    else:
        print(f"{header[0]:<32}{header[1]:>20}{header[2]:>24}{header[3]:>20}")
        for row in rows:
            print(f"{row[0]:<32}{row[1]:>20}{row[2]:>24}{row[3]:>20}")
        print(f"start ratio (calculator / minimal window): {ratio:.2f}   ({args.runs} runs each, medians)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
