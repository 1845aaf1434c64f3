#!/usr/bin/env python3
"""A long random GUI session against the real program, with its resident memory sampled.

Run it in the private X session, on a release build:

    scripts/x-session.sh run -- scripts/gui-stress.py --exe build/release/Calc_TR48/calc_tr48 \
        --minutes 30 --sample 120 --out /tmp/rss.tsv

It copies the program folder to a scratch folder (HOME and the runtime folder there too, so the
autorun check and the settings never reach the user's own), starts the program and plays random
user actions through XTest (xdotool): key bursts on the main keyboard and the keypad, clicks on
the face, the pop-up menu and its size submenu, sizes by Ctrl+arrows, the display options, the
settings window with random clicks in it (its file chooser included), the help window, copy and
paste, minimize and the restore by a second start. Every --sample seconds it writes the seconds
since the start, VmRSS in KiB and the number of actions so far to --out (and stdout). The seed is
printed so that a run can be played again (--seed). It ends the program by SIGTERM, or by SIGKILL
for a heap profiler preloaded through --env (or attached to the PID written to --pid-file): what is
then left allocated is what the session holds at its end. It fails when the program ended on its
own.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_KEYS = list("0123456789") + [
    "plus", "minus", "asterisk", "slash", "equal", "Return", "period", "comma", "percent",
    "BackSpace", "Delete", "space", "m", "r", "o", "f", "g", "s", "c", "x", "Up", "Down",
    "Left", "Right", "Home", "End", "Prior", "Next", "Scroll_Lock"]
KEYPAD_KEYS = ["KP_%d" % d for d in range(10)] + [
    "KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide", "KP_Enter", "KP_Decimal"]


def run(*args, timeout=10):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=timeout).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def xdo(*args):
    return run("xdotool", *map(str, args))


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def windows_of(pid, pattern):
    out = xdo("search", "--all", "--onlyvisible", "--pid", pid, "--name", pattern)
    return [w for w in out.split("\n") if w]


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def geometry(window):
    g = {}
    for line in xdo("getwindowgeometry", "--shell", window).split("\n"):
        if "=" in line:
            k, v = line.split("=", 1)
            g[k] = int(v) if v.lstrip("-").isdigit() else v
    return g


class Session:
    def __init__(self, exe, rng, scratch, extra_env=()):
        self.rng = rng
        self.scratch = scratch
        built = os.path.dirname(os.path.abspath(exe))
        self.folder = os.path.join(scratch, "Calc_TR48")
        shutil.copytree(built, self.folder, ignore=shutil.ignore_patterns("sys.ini", "log.txt", "CMakeFiles",
                                                                          "*_autogen", "*.cmake", "*.ninja"))
        self.exe = os.path.join(self.folder, os.path.basename(exe))
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        self.env = dict(os.environ, CALC_NO_MESSAGE_BOXES="1", XDG_RUNTIME_DIR=runtime, HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"))
        program_env = dict(self.env, **dict(e.split("=", 1) for e in extra_env))
        self.proc = subprocess.Popen([self.exe], env=program_env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(scratch, "stderr.txt"), "w"))
        self.pid = self.proc.pid
        self.window = None
        if not wait_for(self.find_window, 30):
            raise SystemExit("gui-stress: the calculator window did not appear")
        self.actions = 0

    def alive(self):
        return self.proc.poll() is None

    def find_window(self):
        found = windows_of(self.pid, "^Calc_TR48$")
        if found:
            self.window = found[0]
        return bool(found)

    def others_open(self):
        # Any visible window of the program beside the calculator.
        return [w for w in windows_of(self.pid, "") if w != self.window]

    def ensure_shown(self):
        if not windows_of(self.pid, "^Calc_TR48$"):
            # A second start brings the first copy back and ends; with "NoCopyPrg" unchecked in the
            # settings window it is a copy of its own instead, ended here, and the window manager
            # is asked for the window as a taskbar would.
            second = subprocess.Popen([self.exe], env=self.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            try:
                second.wait(8)
            except subprocess.TimeoutExpired:
                second.terminate()
                second.wait(20)
                xdo("windowactivate", self.window)
            if not wait_for(self.find_window, 10):
                xdo("windowactivate", self.window)
                wait_for(self.find_window, 10)
        self.close_others()
        xdo("windowactivate", "--sync", self.window)

    def close_others(self):
        for _ in range(6):
            if not self.others_open():
                return
            xdo("key", "Escape")
            time.sleep(0.1)
        # Whatever Escape did not close is closed by its window manager's close.
        for w in self.others_open():
            xdo("windowclose", w)

    def point_in(self, window):
        g = geometry(window)
        if not g.get("WIDTH"):
            return None
        return (g["X"] + self.rng.randrange(max(1, g["WIDTH"])), g["Y"] + self.rng.randrange(max(1, g["HEIGHT"])))

    def keys(self):
        pool = MAIN_KEYS + KEYPAD_KEYS
        burst = [self.rng.choice(pool) for _ in range(self.rng.randint(5, 25))]
        xdo("key", "--delay", self.rng.choice([5, 20, 60]), *burst)

    def click(self):
        p = self.point_in(self.window)
        if p:
            xdo("mousemove", p[0], p[1], "click", self.rng.choice([1, 1, 1, 2]))

    def menu(self):
        p = self.point_in(self.window)
        if not p:
            return
        xdo("mousemove", p[0], p[1], "click", 3)
        time.sleep(0.2)
        if self.rng.random() < 0.5:
            # The size submenu is the third item; Down from no item takes the first.
            xdo("key", "--delay", 30, "Down", "Down", "Down", "Right",
                *(["Down"] * self.rng.randrange(4)), "Return")
        else:
            xdo("key", "--delay", 30, *(["Down"] * self.rng.randrange(3)), "Escape", "Escape")
        time.sleep(0.2)

    def sizes(self):
        xdo("key", "--delay", 50, *[self.rng.choice(["ctrl+Up", "ctrl+Down"]) for _ in range(self.rng.randint(1, 3))])

    def settings(self):
        xdo("key", "F7")
        if not wait_for(lambda: windows_of(self.pid, "^Настройки"), 5):
            return
        dialog = windows_of(self.pid, "^Настройки")[0]
        for _ in range(self.rng.randint(2, 10)):
            if not windows_of(self.pid, "^Настройки"):
                break
            if self.rng.random() < 0.2:
                xdo("key", self.rng.choice(["Tab", "space", "Up", "Down"]))
            else:
                p = self.point_in(dialog)
                if p:
                    xdo("mousemove", p[0], p[1], "click", 1)
            time.sleep(0.15)
        self.close_others()

    def help(self):
        xdo("key", "F1")
        time.sleep(0.3)
        if self.rng.random() < 0.5:
            help_windows = [w for w in self.others_open()]
            for w in help_windows[:1]:
                p = self.point_in(w)
                if p:
                    xdo("mousemove", p[0], p[1], "click", 3)
                    time.sleep(0.2)
                    xdo("key", "Escape")
        self.close_others()

    def minimize(self):
        xdo("key", "F12")
        wait_for(lambda: not windows_of(self.pid, "^Calc_TR48$"), 3)
        self.ensure_shown()

    def toggles(self):
        xdo("key", self.rng.choice(["F3", "F8", "F9", "ctrl+c", "ctrl+v"]))

    def step(self):
        self.ensure_shown()
        action = self.rng.choices(
            [self.keys, self.click, self.menu, self.sizes, self.settings, self.help, self.minimize, self.toggles],
            weights=[40, 20, 10, 6, 8, 4, 5, 7])[0]
        action()
        self.actions += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--sample", type=float, default=120, help="seconds between samples")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--out", default=None)
    parser.add_argument("--pid-file", default=None, help="the program's PID is written there (to attach a profiler)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="for the program only (a heap profiler's preload, for one)")
    parser.add_argument("--end-signal", default="TERM", choices=["TERM", "KILL"],
                        help="KILL leaves what is still allocated to a profiler attached meanwhile")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    print("gui-stress: seed %d" % seed, flush=True)
    rng = random.Random(seed)
    scratch = tempfile.mkdtemp(prefix="calc-stress.")
    out = open(args.out, "w") if args.out else None

    def record(line):
        print(line, flush=True)
        if out:
            out.write(line + "\n")
            out.flush()

    try:
        run_session(args, rng, scratch, record)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_session(args, rng, scratch, record):
    session = Session(args.exe, rng, scratch, args.env)
    if args.pid_file:
        with open(args.pid_file, "w") as f:
            f.write("%d\n" % session.pid)
    start = time.monotonic()
    record("seconds\trss_kib\tactions")
    record("%d\t%d\t%d" % (0, rss_kib(session.pid), 0))
    next_sample = start + args.sample
    end = start + args.minutes * 60
    try:
        while time.monotonic() < end:
            if not session.alive():
                with open(os.path.join(scratch, "stderr.txt")) as err:
                    raise SystemExit("gui-stress: the program ended on its own (exit %s):\n%s"
                                     % (session.proc.returncode, err.read()))
            session.step()
            if time.monotonic() >= next_sample:
                record("%d\t%d\t%d" % (time.monotonic() - start, rss_kib(session.pid), session.actions))
                next_sample += args.sample
        session.close_others()
        time.sleep(1)
        record("%d\t%d\t%d" % (time.monotonic() - start, rss_kib(session.pid), session.actions))
    finally:
        if session.alive():
            session.proc.send_signal(signal.SIGKILL if args.end_signal == "KILL" else signal.SIGTERM)
            try:
                session.proc.wait(20)
            except subprocess.TimeoutExpired:
                session.proc.kill()


if __name__ == "__main__":
    main()
