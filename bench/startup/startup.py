#!/usr/bin/env python3
"""Start-up benchmark: the calculator in several modes against a minimal Qt window.

Usage: startup.py [--runs N] [--markdown] [--idle-seconds S] [--clicks N] [--large-files MB]
                  [--modes NAME,NAME...] CALCULATOR MINIMAL_WINDOW

Runs under the X display in DISPLAY, which must have no window manager and no other client (the
first window mapped after a start is taken for the started program's). The calculator is started
in each mode (its sys.ini written for the mode first) and the minimal window beside it, N times
each, in turn. For each start it measures the time from exec to the mapping of the window, the
CPU time the process has used by then (all its threads), its resident memory one second later
and the time from SIGTERM to the end of the process. It prints the medians and, for the time
figures, the ratio to the minimal window's medians of the same run. A face drawn at run time (size
4) is kept in Sys/Cache by the first start and read back by the next ones: "size 4" is such a next
start, "size 4 (first start)" one with that folder emptied first. With size 4 among the modes,
the minimal window is also started at the size the calculator takes there: the memory of a window
buffer that large, without anything else of the calculator.

Then each program is started once more for its idle wake-ups: a key is clicked (the calculator's
"5"; with the key sound on, that loads the audio stack and opens its stream), the pointer moves
away, and after a few seconds of settling the context switches of all its threads are counted for S
seconds (0: skip); the resident memory is read then too, as "RSS after a key".

With PULSE_SERVER set to an audio server with a null sink "bench_sink", the "sound on" mode also
measures the key click's first-sample latency: keys are pressed through XTest, the sink's monitor
is read with parec, and the time from the press to the first loud sample is taken for each click
(the monitor's own delay is in every figure alike: compare runs, not absolute values). The first
click of a start comes after the pointer was brought over the key (which loads the audio stack);
apart, a start whose first key comes from the keyboard, the pointer lying still over the window,
measures a key that has to load the audio stack itself.

With --large-files, the calculator is then also started with a sys.ini and, apart, a log.txt of
that many MiB in its Sys folder (which must be a scratch copy: the files are replaced).

--modes keeps only the named modes (the default one is always run: the others' files are made
from a start in it).
"""
import argparse
import ctypes
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time

SETTLE_S = 1.0        # RSS is read this long after the window is mapped
IDLE_SETTLE_S = 4.0   # after the click, before the wake-ups are counted (the audio server
                      # suspends its idle sink after a second or more)
MONITOR_SETTLE_S = 2.5  # the sink monitor's recorder, before the program is started
TIMEOUT_S = 20.0
KEY_5 = (82, 357)     # the "5" key of the normal size, from the window's corner

OPTIMAL = {  # the settings window's "Оптимальные настройки"
    "AvtoRun": "1", "Min1": "1", "NumLock": "1", "Tray": "1", "NoCopyPrg": "1", "AlwaysTop": "0",
    "ShowSl": "1", "Position": "1", "Magnet": "1", "Blink": "1", "ShowNoActSeg": "1", "KeyDown": "1",
    "Sound": "1", "FileSound": "Button1.wav", "Alpha": "0", "AlphaValue": "50", "NoAlphaMouse": "0",
    "BuffObm": "1", "Size1": "0", "Size2": "1", "Size3": "0", "Size4": "0", "ReSize": "1",
    "NoKeyboard": "0", "OnlyDisplay": "0", "ShowKeybMouse": "0", "ShowLog": "1", "ShowMem": "1",
    "ShowBtnF": "1", "InAct": "1", "CBOkr": "1", "TypeOkr": "0", "EOkr": "3",
}
MODES = [
    ("default", {}),
    ("sound on", {"Sound": "1", "FileSound": "Button1.wav"}),
    ("optimal preset", OPTIMAL),
    ("size 3", {"Size2": "0", "Size3": "1"}),
    ("size 4", {"Size2": "0", "Size4": "1"}),
    ("size 4 (first start)", {"Size2": "0", "Size4": "1"}),
    ("ShowBtnF", {"ShowBtnF": "1"}),
]
# Modes started with no face kept from an earlier start (Sys/Cache emptied before each): the face
# is drawn, and kept for the next start.
FIRST_STARTS = {"size 4 (first start)"}
MINIMAL = "minimal Qt window"
# The minimal window as large as the calculator at size 4: the window buffer alone of that size.
MINIMAL_LARGE = "minimal Qt window, size 4's size"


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


def per_task(pid, reader):
    values = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            values[task] = reader(f"/proc/{pid}/task/{task}")
        except OSError:
            pass  # a thread that has just ended
    return values


def task_totals(pid, reader):
    return sum(per_task(pid, reader).values())


def cpu_ms(pid):
    """CPU time of every thread of the process so far (the scheduler's nanoseconds)."""
    return task_totals(pid, lambda t: int(open(f"{t}/schedstat").read().split()[0])) / 1e6


def context_switches(pid):
    """Each wake-up of a sleeping thread adds one; by thread, so that one that ends is not taken
    off the count."""
    def of_task(t):
        return sum(int(line.split()[1]) for line in open(f"{t}/status") if "ctxt_switches" in line)
    return per_task(pid, of_task)


class Pointer:
    """Presses through XTest on the display, timed right after the request has been flushed."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XWarpPointer.argtypes = ([ctypes.c_void_p] + [ctypes.c_ulong] * 2 + [ctypes.c_int] * 2 +
                                          [ctypes.c_uint] * 2 + [ctypes.c_int] * 2)
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.display = self.x11.XOpenDisplay(None)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def move(self, x, y):
        self.x11.XWarpPointer(self.display, 0, self.root, 0, 0, 0, 0, x, y)
        self.x11.XFlush(self.display)

    def click(self):
        """Presses and releases the first button; the moment of the press."""
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XFlush(self.display)
        pressed = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return pressed


    def key(self, keysym):
        """Presses and releases the key of `keysym`; the moment of the press."""
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        pressed = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return pressed


XK_5 = 0x35


class SinkMonitor:
    """The onsets of the sounds on the null sink, from its monitor read by parec in small pieces:
    each sample's time is the arrival of its piece less the samples after it."""
    RATE = 44100
    LOUD = 300

    def __init__(self):
        self.proc = subprocess.Popen(["parec", "--device=bench_sink.monitor", "--format=s16le",
                                      f"--rate={self.RATE}", "--channels=1", "--raw", "--latency-msec=2"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.onsets = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        fd = self.proc.stdout.fileno()
        quiet = self.RATE
        while True:
            data = os.read(fd, 8192)
            now = time.monotonic()
            if not data:
                return
            samples = struct.unpack(f"<{len(data) // 2}h", data[:len(data) // 2 * 2])
            for i, sample in enumerate(samples):
                if abs(sample) > self.LOUD:
                    if quiet > self.RATE // 50:  # 20 ms of silence part two sounds
                        with self.lock:
                            self.onsets.append(now - (len(samples) - i) / self.RATE)
                    quiet = 0
                else:
                    quiet += 1

    def count(self):
        with self.lock:
            return len(self.onsets)

    def onset_after(self, index, deadline):
        while time.monotonic() < deadline:
            with self.lock:
                if len(self.onsets) > index:
                    return self.onsets[index]
            time.sleep(0.001)
        return None

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def start(watch, program, env):
    watch.drain()
    begun = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=os.path.dirname(program))
    mapped = watch.wait_for_map(begun + TIMEOUT_S)
    cpu = cpu_ms(proc.pid) if mapped is not None else None
    if mapped is None:
        proc.kill()
        proc.wait()
        raise RuntimeError(f"{program}: no window mapped within {TIMEOUT_S} s")
    return proc, (mapped - begun) * 1000.0, cpu


def end(proc):
    asked = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=TIMEOUT_S)
    return (time.monotonic() - asked) * 1000.0


def window_size(watch, program, env):
    """The size of the program's window, from one start."""
    proc, _, _ = start(watch, program, env)
    try:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                               capture_output=True, text=True).stdout.split()
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                               capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        return f"{values['WIDTH']}x{values['HEIGHT']}"
    finally:
        end(proc)


def one_run(watch, program, env):
    proc, wall, cpu = start(watch, program, env)
    time.sleep(SETTLE_S)
    rss = rss_mib(proc.pid)
    return wall, cpu, rss, end(proc)


def idle_wakeups(watch, program, env, pointer, seconds):
    proc, _, _ = start(watch, program, env)
    time.sleep(SETTLE_S)
    pointer.move(*KEY_5)
    pointer.click()
    pointer.move(1200, 1000)
    time.sleep(IDLE_SETTLE_S)
    before = context_switches(proc.pid)
    time.sleep(seconds)
    woke = sum(n - before.get(task, 0) for task, n in context_switches(proc.pid).items())
    rss = rss_mib(proc.pid)
    end(proc)
    return woke, rss


def click_latencies(watch, program, env, pointer, clicks):
    """The first click of a start, then clicks a short and a long pause apart (the sink
    suspended in between either way; after the long one the server has suspended its sink too)."""
    monitor = SinkMonitor()
    # The monitor's recording stream delivers late for its first second or two, which made a first
    # click look some 600 ms late: it settles before the program starts.
    time.sleep(MONITOR_SETTLE_S)
    proc, _, _ = start(watch, program, env)
    try:
        time.sleep(SETTLE_S)
        pointer.move(*KEY_5)
        time.sleep(0.3)
        latencies = {"first click": [], "0.3 s after the last": [], "2 s after the last": [],
                     "first key from the keyboard": []}
        for i in range(clicks + 1):
            kind = "first click" if i == 0 else ("0.3 s after the last" if i % 2 else "2 s after the last")
            if i:
                time.sleep(0.3 if i % 2 else 2.0)
            seen = monitor.count()
            pressed = pointer.click()
            onset = monitor.onset_after(seen, pressed + 2.0)
            if onset is not None:
                latencies[kind].append((onset - pressed) * 1000.0)
            time.sleep(0.15)  # the click is over
        return latencies
    finally:
        end(proc)
        monitor.close()


def first_key_latencies(watch, program, env, pointer, starts):
    """Starts in which the first key comes from the keyboard: the pointer is put over the window's
    place before the start and lies still (a window without a window manager has the keyboard of
    the window under the pointer), so the key itself loads the audio stack."""
    monitor = SinkMonitor()
    time.sleep(MONITOR_SETTLE_S)
    found = []
    try:
        for _ in range(starts):
            pointer.move(*KEY_5)
            proc, _, _ = start(watch, program, env)
            try:
                time.sleep(SETTLE_S)
                with open(f"/proc/{proc.pid}/maps") as maps:
                    if "libcalc_sound" in maps.read():
                        raise RuntimeError("the audio stack was loaded before the first key")
                seen = monitor.count()
                pressed = pointer.key(XK_5)
                onset = monitor.onset_after(seen, pressed + 2.0)
                if onset is not None:
                    found.append((onset - pressed) * 1000.0)
                time.sleep(0.15)
            finally:
                end(proc)
    finally:
        monitor.close()
    return found


def mode_files(watch, calculator, env, ini):
    """Each mode's whole sys.ini: its settings written, then completed by a start of the calculator
    (which also warms the caches), so that no timed start has to write the file."""
    files = {}
    for name, settings in MODES:
        with open(ini, "wb") as f:
            f.write(b"[Settings]\r\n" + b"".join(f"{k}={v}\r\n".encode() for k, v in settings.items()))
        one_run(watch, calculator, env)
        with open(ini, "rb") as f:
            files[name] = f.read()
    return files


def put(path, data):
    with open(path, "wb") as f:
        f.write(data)


def prepare(name, ini, files):
    """The mode's sys.ini, and for a first start no face kept from before."""
    put(ini, files[name])
    if name in FIRST_STARTS:
        shutil.rmtree(os.path.join(os.path.dirname(ini), "Cache"), ignore_errors=True)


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
        rows.append((f"calculator, {mib} MiB {name}", measured))
    with open(ini, "wb") as f:
        f.write(ordinary)
    if os.path.exists(log):
        os.remove(log)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("--idle-seconds", type=int, default=30)
    parser.add_argument("--clicks", type=int, default=20)
    parser.add_argument("--large-files", type=int, default=0, metavar="MB")
    parser.add_argument("--modes", default="", metavar="NAME,NAME...")
    parser.add_argument("calculator")
    parser.add_argument("minimal")
    args = parser.parse_args()
    if args.modes:
        wanted = {"default"} | {m.strip() for m in args.modes.split(",")}
        unknown = wanted - {name for name, _ in MODES}
        if unknown:
            parser.error("no such mode: " + ", ".join(sorted(unknown)))
        MODES[:] = [(name, settings) for name, settings in MODES if name in wanted]

    env = dict(os.environ, CALC_NO_MESSAGE_BOXES="1")
    calculator = os.path.abspath(args.calculator)
    minimal = os.path.abspath(args.minimal)
    ini = os.path.join(os.path.dirname(calculator), "Sys", "sys.ini")
    watch = MapWatch()
    pointer = Pointer()
    load = os.getloadavg()
    try:
        files = mode_files(watch, calculator, env, ini)
        one_run(watch, minimal, env)  # warm the caches
        results = {name: [] for name, _ in MODES}
        results[MINIMAL] = []
        large_env = None
        if "size 4" in files:
            put(ini, files["size 4"])
            large_env = dict(env, BENCH_WINDOW_SIZE=window_size(watch, calculator, env))
            results[MINIMAL_LARGE] = []
        for _ in range(args.runs):
            for name, _ in MODES:
                prepare(name, ini, files)
                results[name].append(one_run(watch, calculator, env))
            results[MINIMAL].append(one_run(watch, minimal, env))
            if large_env:
                results[MINIMAL_LARGE].append(one_run(watch, minimal, large_env))
        wakeups = {}
        if args.idle_seconds > 0:
            for name, _ in MODES:
                prepare(name, ini, files)
                wakeups[name] = idle_wakeups(watch, calculator, env, pointer, args.idle_seconds)
            wakeups[MINIMAL] = idle_wakeups(watch, minimal, env, pointer, args.idle_seconds)
        latencies = {}
        if os.environ.get("PULSE_SERVER") and args.clicks > 0 and "sound on" in files:
            put(ini, files["sound on"])
            latencies = click_latencies(watch, calculator, env, pointer, args.clicks)
            latencies["first key from the keyboard"] = first_key_latencies(
                watch, calculator, env, pointer, max(3, args.clicks // 4))
        put(ini, files["default"])
        large = large_file_runs(watch, calculator, env, args.large_files, 3) if args.large_files else []
    finally:
        watch.close()

    def medians(runs):
        return [statistics.median(r[i] for r in runs) for i in range(4)]

    floor = medians(results[MINIMAL])
    header = ("program", "exec → mapped, ms", "× minimal", "CPU to mapped, ms", "× minimal",
              "RSS after start, MiB", "RSS after a key, MiB", "SIGTERM → end, ms",
              f"wake-ups in {args.idle_seconds} s idle")
    rows = []
    for name, runs in list(results.items()) + large:
        m = medians(runs)
        rows.append((name, f"{m[0]:.0f}", f"{m[0] / floor[0]:.2f}", f"{m[1]:.1f}", f"{m[1] / floor[1]:.2f}",
                     f"{m[2]:.1f}", f"{wakeups[name][1]:.1f}" if name in wakeups else "–", f"{m[3]:.0f}",
                     str(wakeups[name][0]) if name in wakeups else "–"))
    note = (f"Medians of {args.runs} starts of each, in turn; load average at the start "
            f"{load[0]:.2f} {load[1]:.2f} {load[2]:.2f}, at the end "
            + " ".join(f"{v:.2f}" for v in os.getloadavg()) + ".")
    lat_rows = [(kind, len(v), statistics.median(v), min(v), max(v)) for kind, v in latencies.items() if v]
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|---|" + "---:|" * (len(header) - 1))
        for row in rows:
            print("| " + " | ".join(row) + " |")
        print(f"\n{note}")
        if lat_rows:
            print("\n| key click (sound on) | clicks | press → first sample, median ms | min | max |")
            print("|---|---:|---:|---:|---:|")
            for kind, n, med, lo, hi in lat_rows:
                print(f"| {kind} | {n} | {med:.1f} | {lo:.1f} | {hi:.1f} |")
    else:
        widths = (24, 18, 10, 18, 10, 21, 21, 18, 22)
        print("".join(f"{h:>{w}}" if i else f"{h:<{w}}" for i, (h, w) in enumerate(zip(header, widths))))
        for row in rows:
            print("".join(f"{c:>{w}}" if i else f"{c:<{w}}" for i, (c, w) in enumerate(zip(row, widths))))
        print(note)
        for kind, n, med, lo, hi in lat_rows:
            print(f"key click, {kind}: press → first sample median {med:.1f} ms (min {lo:.1f}, max {hi:.1f}, {n} clicks)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
