#!/usr/bin/env python3
"""What a long day of use costs: memory, descriptors and threads of one running application.

Usage: bench/long_day.py BUILD_DIR [--loads N] [--prompts N] [--alerts N] [--downloads N] [--finds N]
                         [--restarts N] [--settle-seconds S] [--app PATH]

Drives one running BUILD_DIR/app/service-window from outside its window, as a user would (xdotool
clicks and keys on the real window, on one private Xvfb + openbox), through the controls of the local
service's page /test/long-day:

  loads    N page loads: the page /test/self-navigation loads itself N times, then comes back
  prompts  N permission prompts for notifications, each answered "Deny" (with a reload after every
           third, as three refusals silence the kind until the next load)
  alerts   N alerts, each answered "OK"
  downloads  N downloads of 1 MiB, each started with a click and waited for in the download folder
  finds    N times the find bar opened (Ctrl+F), a word searched and the bar closed (Escape)
  restarts N renderer restarts: the page's renderer is killed and the page comes back (by itself,
           or with F5 when a second end in a row shows "The page stopped working"); read after the
           first and after the rest

and reads, at the start and after each step (none after a kind asked for none of), over S seconds
of quiet (40), the PSS of the whole process tree and its anonymous part (the lowest of readings
every 5 s), and then the main process's resident memory, anonymous PSS, open descriptors and
threads. The engine's floor (BUILD_DIR/bench/engine-floor, one QWebEngineView) goes through the same
page loads in a window of the same size, so the application's growth over the loads can be set
against what the engine itself costs.

The service must be free to listen on the port the app was built for (SERVICE_HOST=localhost:PORT).
Each program runs with a fresh HOME that holds only the NSS database trusting the service. Run as
root, both get QTWEBENGINE_DISABLE_SANDBOX=1 in their own environment only.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import startup  # noqa: E402
from startup import fail, local_service  # noqa: E402

PAGE = "/test/long-day"
READING_INTERVAL = 5.0  # seconds between readings while the programs are left quiet


def wait_until(what, predicate, timeout=60.0, process=None):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if process is not None and process.poll() is not None:
            fail(f"the program ended (status {process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        time.sleep(0.1)


def main_process_figures(pid):
    """Resident memory and anonymous PSS (MiB), open descriptors and threads of one process."""
    status = Path(f"/proc/{pid}/status").read_text()
    rollup = Path(f"/proc/{pid}/smaps_rollup").read_text()
    rss = int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M).group(1)) / 1024
    anon = int(re.search(r"^Pss_Anon:\s+(\d+) kB", rollup, re.M).group(1)) / 1024
    threads = int(re.search(r"^Threads:\s+(\d+)", status, re.M).group(1))
    return {"rss": rss, "main_anon": anon, "fds": len(os.listdir(f"/proc/{pid}/fd")), "threads": threads}


class Screen:
    """Pixels of the X screen, read one at a time through Xlib (a whole screenshot per look would
    cost the machine more than the programs measured)."""

    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.c_void_p
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XGetPixel.restype = ctypes.c_ulong
        self.xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            fail("cannot open the X display")
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def brightness(self, x, y):
        """Mean of the red, green and blue (0-255) of the screen's pixel at x, y (24-bit TrueColor)."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.xlib.XGetImage(self.display, self.root, x, y, 1, 1, all_planes, z_pixmap)
        if not image:
            return None
        pixel = self.xlib.XGetPixel(image, 0, 0)
        self.xlib.XDestroyImage(image)
        return ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3


class Program:
    """One running program in a fresh HOME, driven through its window."""

    def __init__(self, command, work, cert_dir, env, name, screen, stdin=subprocess.DEVNULL):
        self.name = name
        self.screen = screen
        home = work / f"home-{name}"
        shutil.copytree(cert_dir / "home" / ".pki", home / ".pki")
        runtime = home / "runtime"
        runtime.mkdir(mode=0o700)
        self.home = home
        self.output = work / f"{name}.out"
        with open(self.output, "wb") as output:
            self.process = subprocess.Popen(command, env=dict(env, HOME=str(home), XDG_RUNTIME_DIR=str(runtime)),
                                            stdin=stdin, stdout=output, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.window = None

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        # The largest visible window is the main one.
        best, area = None, 0
        for window in found:
            size = self.geometry(window)
            if size and size[2] * size[3] > area:
                best, area = window, size[2] * size[3]
        return best

    def geometry(self, window=None):
        """The window's inside on the screen: x, y, width, height."""
        info = subprocess.run(["xwininfo", "-id", window or self.window], capture_output=True, text=True).stdout
        values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$", info, re.M))
        try:
            return tuple(int(values[key]) for key in
                         ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        except KeyError:
            return None

    def click(self, rect):
        """Clicks the middle of a rectangle (x, y, width, height) of the window's inside."""
        left, top, _, _ = self.geometry()
        x, y = left + rect[0] + rect[2] // 2, top + rect[1] + rect[3] // 2
        # No --sync: it waits for the pointer to move, for ever when it is already there.
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def brightness(self, x, y):
        """Brightness (0-255) of a pixel of the window's inside, as it is on the screen."""
        left, top, _, _ = self.geometry()
        return self.screen.brightness(left + x, top + y)

    def renderers(self):
        """The engine's renderer processes: those that say so, and children of its zygotes, which keep
        the zygote's command line."""
        def command(pid):
            try:
                return Path(f"/proc/{pid}/cmdline").read_bytes()
            except OSError:
                return b""

        found = []
        for pid in startup.process_tree(self.process.pid):
            stat = startup.read_stat(pid)
            if b"--type=renderer" in command(pid) or (stat and b"--type=zygote" in command(stat[0])):
                found.append(pid)
        return found

    def figures(self):
        pss, anon = startup.tree_pss_mib(self.process.pid)
        return {"pss": pss, "pss_anon": anon, "processes": len(startup.process_tree(self.process.pid)),
                **main_process_figures(self.process.pid)}

    def stop(self):
        startup.kill_tree(self.process)


class Day:
    def __init__(self, build, args, page=None, prefix="long-day-"):
        """The service, answering the sign-in page with `page` (the long day's by default), and the
        environment of the programs; their files go to a fresh folder named from `prefix`."""
        self.args = args
        self.work = Path(tempfile.mkdtemp(prefix=prefix))
        self.cert_dir = self.work / "service"
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            self.env.pop(name, None)
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        page = page or f"{PAGE}?loads={args.loads}"
        try:
            self.service = local_service.start(self.cert_dir, port=startup.service_port(build), login_redirect=page)
        except RuntimeError as error:
            fail(f"the local service did not start (is the port in use?): {error}")
        self.page_url = self.service.url(page)
        self.screen = Screen()

    def close(self):
        self.service.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def reports(self, name):
        return self.service.reports(name)

    def layout(self, after):
        """Where the page's controls are, from its latest report after `after` reports."""
        latest = wait_until("the page's layout", lambda: self.reports("layout")[after:])[-1]
        rects = {}
        for item in urllib.parse.unquote(latest).split(";"):
            name, numbers = item.split(":")
            rects[name] = tuple(int(n) for n in numbers.split(","))
        return rects

    def settle(self, program, step, results):
        """Reads the figures every few seconds over the quiet: the last reading, with the lowest PSS
        of the tree among them. V8 gives back the garbage of the last loads when it gets to it,
        10 s or a minute later, in one program and not yet in the other: the lowest is what stays."""
        readings = []
        deadline = time.monotonic() + self.args.settle_seconds
        while not readings or time.monotonic() < deadline:
            time.sleep(min(READING_INTERVAL, max(deadline - time.monotonic(), 0)))
            readings.append(program.figures())
        lowest = min(readings, key=lambda reading: reading["pss"])
        figures = dict(readings[-1], pss=lowest["pss"], pss_anon=lowest["pss_anon"])
        results.append((step, figures))
        shown = ", ".join(f"{key} {value:.1f}" if isinstance(value, float) else f"{key} {value}"
                          for key, value in figures.items())
        print(f"  {program.name:5} {step:14} {shown}", flush=True)

    def start(self, command, name):
        loaded = len(self.reports("loaded"))
        layouts = len(self.reports("layout"))
        program = Program(command, self.work, self.cert_dir, self.env, name, self.screen)
        wait_until(f"{name} to load {PAGE}", lambda: PAGE in self.reports("loaded")[loaded:], process=program.process)
        program.window = wait_until(f"{name}'s window", program.find_window, process=program.process)
        # The view may take its final size after the load; the page reports its layout again then.
        time.sleep(1)
        return program, self.layout(layouts)

    def downloads(self, program, rects, count):
        """Clicks "Download" `count` times, each time waiting for the whole file in the download
        folder (the data goes to a temporary name first, and is renamed once complete)."""
        folder = program.home / "Downloads"

        def complete():
            return sorted(path for path in folder.glob("long-day*.bin")) if folder.is_dir() else []
        for done in range(count):
            program.click(rects["download"])
            files = wait_until(f"download {done + 1} of {count} in {folder}",
                               lambda: len(complete()) > done and complete(), process=program.process)
            if any(path.stat().st_size != 1 << 20 for path in files):
                fail(f"a download in {folder} is not 1 MiB")
        if list(folder.glob("*.download")):
            fail(f"a download was left unfinished in {folder}")

    def finds(self, program, count):
        """Opens the find bar, searches the page for a word and closes it, `count` times."""
        for _ in range(count):
            program.key("ctrl+f")
            time.sleep(0.3)
            program.key("L", "o", "n", "g", "Return")
            time.sleep(0.3)
            program.key("Escape")
            time.sleep(0.3)

    def restarts(self, program, count):
        """Kills the page's renderer `count` times; each time waits for the page to load again."""
        for _ in range(count):
            renderers = program.renderers()
            if not renderers:
                fail(f"{program.name} has no renderer process to end")
            loaded = len(self.reports("loaded"))
            for pid in renderers:
                os.kill(pid, signal.SIGKILL)

            def back():
                return PAGE in self.reports("loaded")[loaded:]
            # The first end reloads the page by itself; one soon after it shows a card instead.
            deadline = time.monotonic() + 5
            while not back() and time.monotonic() < deadline:
                time.sleep(0.1)
            if not back():
                program.key("F5")
            wait_until("the page after its renderer ended", back, process=program.process)
            time.sleep(0.5)

    def page_loads(self, program, rects):
        """Clicks "Page loads" and waits for the page to come back after all of them."""
        before = sum(1 for line in self.service.requests() if line.startswith("GET /test/self-navigation?"))
        back = len(self.reports("loaded"))
        program.click(rects["loads"])

        def done():
            return PAGE in [v for v in self.reports("loaded")[back:]]
        wait_until("the page loads", done, timeout=30 + self.args.loads * 2, process=program.process)
        loads = sum(1 for line in self.service.requests() if line.startswith("GET /test/self-navigation?")) - before
        if loads != self.args.loads + 1:
            fail(f"{program.name} made {loads} loads of /test/self-navigation, expected {self.args.loads + 1}")
        time.sleep(1)
        return self.layout(len(self.reports("layout")) - 1)

    def dialogs(self, program, rects, control, count, report, answer):
        """Presses `control` `count` times and answers each dialog it opens with the keyboard (its
        focused button), once the barrier has dimmed the page; the page reports `report` = `answer`.
        The application stops asking after three refusals of one kind in a row until the next load,
        so a reload (F5) follows every third refusal."""
        plain = program.brightness(8, 8)
        for done in range(count):
            if report == "permission" and done and done % 3 == 0:
                loaded = len(self.reports("loaded"))
                program.key("F5")
                wait_until("the reload", lambda: PAGE in self.reports("loaded")[loaded:], process=program.process)
                time.sleep(0.5)
            answered = len(self.reports(report))
            program.click(rects[control])
            wait_until(f"the {control} dialog", lambda: (program.brightness(8, 8) or 255) < plain - 40,
                       process=program.process)
            time.sleep(0.6)  # the dialog's buttons take no press at first
            program.key("space")
            result = wait_until("the page's answer", lambda: self.reports(report)[answered:],
                                process=program.process)[0]
            if result != answer:
                fail(f"the page got {result} for a {control} dialog, expected {answer}")
            wait_until("the dialog to close", lambda: (program.brightness(8, 8) or 0) >= plain - 8,
                       process=program.process)

    def run(self, app, floor):
        results = {"app": [], "floor": []}
        program, rects = self.start([str(app)], "app")
        try:
            size = program.geometry()[2:]
            self.settle(program, "start", results["app"])
            rects = self.page_loads(program, rects)
            self.settle(program, "after loads", results["app"])
            actions = {
                "after prompts": lambda n: self.dialogs(program, rects, "notifications", n, "permission", "denied"),
                "after alerts": lambda n: self.dialogs(program, rects, "alert", n, "alert", "closed"),
                "after downloads": lambda n: self.downloads(program, rects, n),
                "after finds": lambda n: self.finds(program, n),
                "after 1 restart": lambda n: self.restarts(program, n),
                "after restarts": lambda n: self.restarts(program, n),
            }
            for step, count, _ in later_steps(self.args):
                actions[step](count)
                self.settle(program, step, results["app"])
        finally:
            program.stop()

        program, rects = self.start([str(floor), self.page_url, str(size[0]), str(size[1])], "floor")
        try:
            if program.geometry()[2:] != size:
                print(f"warning: the windows differ: app {size}, floor {program.geometry()[2:]}")
            self.settle(program, "start", results["floor"])
            self.page_loads(program, rects)
            self.settle(program, "after loads", results["floor"])
        finally:
            program.stop()
        return results, size


def later_steps(args):
    """The readings after the loads, each with how many of its kind come before it; a kind asked for
    none of gets no reading."""
    steps = [("after prompts", args.prompts, "prompts"), ("after alerts", args.alerts, "alerts"),
             ("after downloads", args.downloads, "downloads"), ("after finds", args.finds, "finds"),
             # The engine opens some files on the first restart only (its shader caches on disk): a
             # reading after it tells those from what each restart would keep.
             ("after 1 restart", min(args.restarts, 1), "renderer restart, the first"),
             ("after restarts", max(args.restarts - 1, 0), "renderer restarts more")]
    return [step for step in steps if step[1]]


ROWS = [
    ("pss", "tree PSS (MiB)", "{:.1f}"),
    ("pss_anon", "its anonymous part", "{:.1f}"),
    ("rss", "main process resident (MiB)", "{:.1f}"),
    ("main_anon", "main anonymous PSS", "{:.1f}"),
    ("fds", "main descriptors", "{}"),
    ("threads", "main threads", "{}"),
    ("processes", "processes", "{}"),
]


def report(results, size, args):
    app, floor = dict(results["app"]), dict(results["floor"])
    info = startup.machine()
    print()
    print(f"Machine: {info['cores']} cores, {info['cpu']}, {info['ram']} RAM; Qt WebEngine {info['qt']}; "
          f"Xvfb, window {size[0]}x{size[1]}. Date: {info['date']}. {args.loads} page loads, "
          f"{args.prompts} prompts answered Deny, {args.alerts} alerts, {args.downloads} downloads, "
          f"{args.finds} find bar uses, {args.restarts} renderer restarts; each reading over "
          f"{args.settle_seconds:g} s of quiet (tree PSS: the lowest of readings every {READING_INTERVAL:g} s). "
          f"Load average at the end {os.getloadavg()[0]:.2f}.")
    print()
    print("| program, reading | " + " | ".join(title for _, title, _ in ROWS) + " |")
    print("|---" * (len(ROWS) + 1) + "|")
    for name, readings in (("app", results["app"]), ("floor", results["floor"])):
        for step, figures in readings:
            print(f"| {name}, {step} | " + " | ".join(form.format(figures[key]) for key, _, form in ROWS) + " |")
    print()
    app_growth = app["after loads"]["pss"] - app["start"]["pss"]
    floor_growth = floor["after loads"]["pss"] - floor["start"]["pss"]
    print(f"Over {args.loads} loads the tree's PSS grew {app_growth:+.1f} MiB (app) and {floor_growth:+.1f} MiB "
          f"(floor): {app_growth - floor_growth:+.1f} MiB of the application's own.")
    previous = "after loads"
    for step, count, what in later_steps(args):
        print(f"Over {count} {what}: " + change(app[previous], app[step]) + ".")
        previous = step
    print(f"From after the loads to the end: {change(app['after loads'], app[previous])}; "
          f"from the start: {change(app['start'], app[previous])}.")


def change(before, after):
    return (f"main process resident {after['rss'] - before['rss']:+.1f} MiB, anonymous PSS "
            f"{after['main_anon'] - before['main_anon']:+.1f} MiB, descriptors {after['fds'] - before['fds']:+d}, "
            f"threads {after['threads'] - before['threads']:+d}, tree PSS {after['pss'] - before['pss']:+.1f} MiB")


def programs_under_display(args, script):
    """The build, the app and the floor that `args` name, checked; then runs `script` again on one
    private display, as startup.py does."""
    build = args.build.resolve()
    app = args.app.resolve() if args.app else build / "app" / "service-window"
    floor = build / "bench" / "engine-floor"
    for program in (app, floor):
        if not os.access(program, os.X_OK):
            fail(f"{program} not found; build the project first")
    startup.run_under_display(script)
    if os.geteuid() == 0:
        print("Running as root: the engine's sandbox is turned off for both programs in this benchmark only "
              "(QTWEBENGINE_DISABLE_SANDBOX=1).")
    return build, app, floor


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="the build directory")
    parser.add_argument("--loads", type=int, default=300, help="page loads (300)")
    parser.add_argument("--prompts", type=int, default=50, help="permission prompts answered Deny (50)")
    parser.add_argument("--alerts", type=int, default=50, help="alerts answered OK (50)")
    parser.add_argument("--downloads", type=int, default=20, help="downloads of 1 MiB (20)")
    parser.add_argument("--finds", type=int, default=50, help="find bar opened, used and closed (50)")
    parser.add_argument("--restarts", type=int, default=10, help="renderer restarts (10)")
    parser.add_argument("--app", type=Path, help="another build of the app to measure, made for the same port "
                        "(BUILD_DIR/app/service-window)")
    # The engine's thread pool lets its idle threads go some 30 s after the last work.
    parser.add_argument("--settle-seconds", type=float, default=40, help="quiet before each reading (40)")
    args = parser.parse_args()
    counts = (args.prompts, args.alerts, args.downloads, args.finds, args.restarts)
    if args.loads < 1 or min(counts) < 0 or args.settle_seconds < 0:
        fail("--loads must be positive, the other counts and --settle-seconds not negative")
    build, app, floor = programs_under_display(args, __file__)
    day = Day(build, args)
    try:
        results, size = day.run(app, floor)
    finally:
        day.close()
    report(results, size, args)


if __name__ == "__main__":
    main()
