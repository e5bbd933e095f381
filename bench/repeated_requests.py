#!/usr/bin/env python3
"""What a page that keeps asking for a permission leaves in memory.

Usage: bench/repeated_requests.py BUILD_DIR [--requests N] [--quiet-seconds S] [--app PATH]

The local service's page /test/repeated-requests asks for notifications, and asks again 400 ms after
each answer, N times (100). One running BUILD_DIR/app/service-window (the app) is driven from outside
its window, as a user would, on one private Xvfb + openbox: a click on "Ask" starts the requests, and
each prompt is answered with a click on its "Deny"; after each answer that came without a prompt (three
refusals silence the kind until the next load) the click falls at the same place, on the page. Then the
program is left alone for S seconds (25). The engine's floor (BUILD_DIR/bench/engine-floor, one
QWebEngineView, in a window of the same size) goes through the same page and the same clicks: it
refuses every request without a prompt, so what the engine itself keeps is told apart from ours.

For each program it reads, at the start, after the last answer and after the quiet: the main
process's resident memory, its [heap] mapping (the C library's main heap, /proc/PID/smaps) and the PSS
of the whole process tree.

The service must be free to listen on the port the app was built for (SERVICE_HOST=localhost:PORT).
Each program runs with a fresh HOME that holds only the NSS database trusting the service. Run as
root, both get QTWEBENGINE_DISABLE_SANDBOX=1 in their own environment only.
"""

import argparse
import ctypes
import os
import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import long_day  # noqa: E402
import startup  # noqa: E402
from long_day import Program, wait_until  # noqa: E402
from startup import fail  # noqa: E402

PAGE = "/test/repeated-requests"
START_QUIET = 3.0  # seconds after the load before the first reading: the first page settles
ARM_WAIT = 0.7  # a prompt's actions take presses 0.5 s after it appears
PROMPT_WAIT = 2.0  # how long an answer may take before the next request's prompt is looked for


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen(long_day.Screen):
    def brightness_rows(self, x, y, width, height):
        """Brightness (0-255) of every pixel of a rectangle of the screen, row by row (24-bit
        TrueColor in 32-bit pixels, as Xvfb's default screen has)."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        pointer = self.xlib.XGetImage(self.display, self.root, x, y, width, height, all_planes, z_pixmap)
        if not pointer:
            fail("cannot read the screen")
        image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
        if image.bits_per_pixel != 32:
            fail(f"the screen has {image.bits_per_pixel} bits a pixel, 32 expected")
        data = ctypes.string_at(image.data, image.bytes_per_line * height)
        rows = []
        for row in range(height):
            line = data[row * image.bytes_per_line: row * image.bytes_per_line + 4 * width]
            rows.append([(line[i] + line[i + 1] + line[i + 2]) / 3 for i in range(0, len(line), 4)])
        self.xlib.XDestroyImage(pointer)
        return rows


def deny_place(program):
    """Where the prompt's "Deny" is in the window's inside (x, y), read from the screen: the card is the
    one bright area over the dimmed window, and its actions are the lowest row of marks on it, "Deny"
    the first of them, tinted as the one with the focus."""
    left, top, width, height = program.geometry()
    rows = program.screen.brightness_rows(left, top, width, height)
    bright = [(x, y) for y, row in enumerate(rows) for x, value in enumerate(row) if value > 200]
    if not bright:
        fail("no prompt card found on the screen")
    card_left = min(x for x, _ in bright) + 4
    card_right = max(x for x, _ in bright) - 4
    card_top = min(y for _, y in bright) + 4
    card_bottom = max(y for _, y in bright) - 4
    background = rows[card_bottom][card_left]

    def marked(y):
        return [x for x in range(card_left, card_right) if abs(rows[y][x] - background) > 6]
    y = card_bottom
    while y > card_top and not marked(y):
        y -= 1
    band_bottom = y
    while y > card_top and marked(y):
        y -= 1
    band = sorted({x for row in range(y + 1, band_bottom + 1) for x in marked(row)})
    if not band:
        fail("no actions found on the prompt card")
    first = [band[0]]
    for x in band[1:]:
        if x - first[-1] > 12:
            break
        first.append(x)
    return (first[0] + first[-1]) // 2, (y + 1 + band_bottom) // 2


def heap_mib(pid):
    """Resident size of the main heap ([heap] in /proc/PID/smaps), in MiB."""
    smaps = Path(f"/proc/{pid}/smaps").read_text()
    match = re.search(r"^\S+ \S+ \S+ \S+ \S+\s+\[heap\]\n(?:.*\n)*?Rss:\s+(\d+) kB", smaps, re.M)
    return int(match.group(1)) / 1024 if match else 0.0


def figures(program):
    pid = program.process.pid
    return {"rss": long_day.main_process_figures(pid)["rss"], "heap": heap_mib(pid),
            "pss": startup.tree_pss_mib(pid)[0]}


class Run(long_day.Day):
    def __init__(self, build, args):
        super().__init__(build, args, f"{PAGE}?requests={args.requests}", "repeated-requests-")
        self.screen = Screen()
        self.deny = None

    def start(self, command, name):
        loaded = len(self.service.reports("loaded"))
        layouts = len(self.service.reports("layout"))
        program = Program(command, self.work, self.cert_dir, self.env, name, self.screen)
        wait_until(f"{name} to load {PAGE}", lambda: PAGE in self.service.reports("loaded")[loaded:],
                   process=program.process)
        program.window = wait_until(f"{name}'s window", program.find_window, process=program.process)
        # The view may take its final size after the load; the page reports its layout again then.
        time.sleep(START_QUIET)
        latest = wait_until("the page's layout", lambda: self.service.reports("layout")[layouts:])[-1]
        ask = re.search(r"ask:(-?\d+),(-?\d+),(\d+),(\d+)", latest)
        return program, tuple(int(n) for n in ask.groups())

    def requests(self, program, ask):
        """Starts the requests and answers each prompt with "Deny"; returns how many prompts came."""
        plain = program.brightness(8, 8)

        def answers():
            return len(self.service.reports("answer"))

        def dimmed():
            return (program.brightness(8, 8) or 255) < plain - 40
        before = answers()
        prompts = 0
        program.click(ask)
        for done in range(self.args.requests):
            clicked = False
            dimmed_since = None
            deadline = time.monotonic() + 60
            while answers() - before <= done:
                if program.process.poll() is not None:
                    fail(f"{program.name} ended (status {program.process.returncode}) during the requests")
                if time.monotonic() > deadline:
                    fail(f"{program.name}: no answer to request {done + 1}")
                if not clicked and dimmed():
                    dimmed_since = dimmed_since or time.monotonic()
                    if time.monotonic() - dimmed_since >= ARM_WAIT:
                        if self.deny is None:
                            self.deny = deny_place(program)
                        self.click(program)
                        clicked = True
                        prompts += 1
                time.sleep(0.05)
            if not clicked:
                if self.deny is None:
                    fail(f"{program.name} answered request {done + 1} before a prompt to find 'Deny' on came")
                self.click(program)
            # The card goes before the next request, 400 ms after the answer, may bring another.
            wait_until("the prompt to close", lambda: not dimmed(), timeout=PROMPT_WAIT + 5, process=program.process)
        refused = [value for value in self.service.reports("answer")[before:] if not value.endswith(":denied")]
        if refused:
            fail(f"{program.name}: the page got {refused[0]}, expected denied")
        return prompts

    def click(self, program):
        program.click((self.deny[0], self.deny[1], 1, 1))

    def measure(self, command, name):
        program, ask = self.start(command, name)
        try:
            readings = {"start": figures(program)}
            prompts = self.requests(program, ask)
            time.sleep(1)  # the heap is trimmed half a second after the last prompt has gone
            readings["after the requests"] = figures(program)
            time.sleep(self.args.quiet_seconds)
            readings["after the quiet"] = figures(program)
            size = program.geometry()[2:]
        finally:
            program.stop()
        for step, reading in readings.items():
            print(f"  {name:5} {step:19} " + ", ".join(f"{key} {value:.1f}" for key, value in reading.items()),
                  flush=True)
        return readings, prompts, size


ROWS = [("rss", "main process resident"), ("heap", "its [heap]"), ("pss", "tree PSS")]


def report(results, args):
    info = startup.machine()
    size = results["app"][2]
    print()
    print(f"Machine: {info['cores']} cores, {info['cpu']}, {info['ram']} RAM; Qt WebEngine {info['qt']}; "
          f"Xvfb, window {size[0]}x{size[1]}. Date: {info['date']}. {args.requests} requests, "
          f"{args.quiet_seconds:g} s of quiet. Load average at the end {os.getloadavg()[0]:.2f}.")
    print()
    print("| program | prompts | " + " | ".join(f"{title}: start → after the requests → after the quiet (MiB)"
                                              for _, title in ROWS) + " |")
    print("|---" * (len(ROWS) + 2) + "|")
    for name, (readings, prompts, _) in results.items():
        cells = []
        for key, _ in ROWS:
            values = [readings[step][key] for step in ("start", "after the requests", "after the quiet")]
            cells.append(" → ".join(f"{value:.1f}" for value in values) + f" ({values[2] - values[0]:+.1f})")
        print(f"| {name} | {prompts} | " + " | ".join(cells) + " |")
    print()
    app, floor = (results[name][0] for name in ("app", "floor"))
    growth = {name: results[name][0]["after the quiet"]["rss"] - results[name][0]["start"]["rss"]
              for name in results}
    print(f"After the quiet the main process is {growth['app']:+.1f} MiB from its start (floor "
          f"{growth['floor']:+.1f} MiB): {growth['app'] - max(growth['floor'], 0):+.1f} MiB of the application's own; "
          f"its heap {app['after the quiet']['heap'] - app['start']['heap']:+.1f} MiB (floor "
          f"{floor['after the quiet']['heap'] - floor['start']['heap']:+.1f} MiB).")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="the build directory")
    parser.add_argument("--requests", type=int, default=100, help="requests the page makes (100)")
    parser.add_argument("--quiet-seconds", type=float, default=25, help="quiet before the last reading (25)")
    parser.add_argument("--app", type=Path, help="another build of the app to measure, made for the same port "
                        "(BUILD_DIR/app/service-window)")
    args = parser.parse_args()
    if args.requests < 1 or args.quiet_seconds < 0:
        fail("--requests must be positive, --quiet-seconds not negative")
    build, app, floor = long_day.programs_under_display(args, __file__)
    run = Run(build, args)
    try:
        results = {"app": run.measure([str(app)], "app")}
        size = results["app"][2]
        results["floor"] = run.measure([str(floor), run.page_url, str(size[0]), str(size[1])], "floor")
        if results["floor"][2] != size:
            print(f"warning: the windows differ: app {size}, floor {results['floor'][2]}")
    finally:
        run.close()
    report(results, args)


if __name__ == "__main__":
    main()
