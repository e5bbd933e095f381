#!/usr/bin/env python3
"""What the window costs while nobody looks at it: CPU in front, minimized and hidden in the tray,
against the engine's floor, and memory over an afternoon of notifications and counts in the tray.

Usage: bench/background.py BUILD_DIR [--rounds N] [--seconds S] [--notifications N] [--counts N]
                           [--settle-seconds S] [--app PATH]

Everything runs on one private Xvfb + openbox with a session bus of its own
(scripts/with-display.sh), a system tray (trayer) and the tests' notification service
(BUILD_DIR/tests/support/fake-notification-service) in place of the desktop's. Both programs show
the local service's /test/background, a page that keeps moving: a CSS animation, and a clock
updated every second.

  CPU      user + system time of the whole process tree over S seconds (20), 5 s after each change:
           the window in front, minimized (xdotool windowminimize) and, for the application, closed
           to the tray (the window manager's close; once the tray icon's message that it still runs,
           shown for 10 s after the first close, has gone); the floor (BUILD_DIR/bench/engine-floor, in a
           window of the same size) has no tray: it hides its window (QWidget::hide) when its standard
           input says "hide".
           N rounds (3), each a fresh start of the application and then of the floor; medians.
  memory   one more start of the application: notifications allowed at the page's prompt (Tab,
           Space), the window closed to the tray, then, with the window hidden, the page shows N
           notifications (200), each dismissed on the desktop after it came, and raises its unread
           count N times (200), in the title and through navigator.setAppBadge. The page takes each
           step from the service (/test/steps), as a hidden page's timers are throttled. Tree PSS
           (the lowest of readings every 5 s) and the main process's resident memory after S
           seconds (40) of quiet at the start and after each of the two.

The service must be free to listen on the port the app was built for (SERVICE_HOST=localhost:PORT).
Each program runs with a fresh HOME that holds only the NSS database trusting the service. Run as
root, both get QTWEBENGINE_DISABLE_SANDBOX=1 in their own environment only.
"""

import argparse
import os
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import long_day  # noqa: E402
import startup  # noqa: E402
from long_day import wait_until  # noqa: E402
from startup import fail  # noqa: E402

PAGE = "/test/background"
STEPS = "background"
SETTLE_SECONDS = 5.0  # after each change of the window, before its CPU window
TRAY_ICON_SIZE = 48  # at most, in pixels: the tray is 32 high


def window_state(window):
    """The window manager's state of a window: Normal, Iconic (minimized) or Withdrawn (hidden)."""
    out = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    for state in ("Normal", "Iconic"):
        if f"window state: {state}" in out:
            return state
    return "Withdrawn"


class NotificationService:
    """The tests' notification service on the run's session bus: what it was sent, and the desktop's
    side (a notification dismissed)."""

    def __init__(self, build):
        program = build / "tests" / "support" / "fake-notification-service"
        if not os.access(program, os.X_OK):
            fail(f"{program} not found; build the project with its tests")
        self.process = subprocess.Popen([str(program)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.ids = []
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            if line.startswith("Notify id="):
                self.ids.append(int(line.split()[1].removeprefix("id=")))

    def dismiss(self, notification_id):
        self.process.stdin.write(f"close {notification_id}\n")

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Tray:
    """A system tray along the top of the screen (trayer), which the application's icon goes into."""

    def __init__(self):
        self.process = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                         "--width", "120", "--height", "32", "--SetDockType", "true"],
                                        stderr=subprocess.DEVNULL)
        wait_until("the tray", lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                                       str(self.process.pid)], capture_output=True,
                                                      text=True).stdout.split(), process=self.process)

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Afternoon(long_day.Day):
    """The service, tray and notification service of one run; the figures read as a long day does."""

    def __init__(self, build, args):
        super().__init__(build, args, PAGE, "background-")
        self.tray = Tray()
        self.notifications = NotificationService(build)
        self.runs = 0

    def close(self):
        self.notifications.stop()
        self.tray.stop()
        super().close()

    def start(self, command, name, stdin=subprocess.DEVNULL):
        self.runs += 1
        loaded = len(self.reports("loaded"))
        layouts = len(self.reports("layout"))
        program = long_day.Program(command, self.work, self.cert_dir, self.env, f"{name}-{self.runs}", self.screen,
                                   stdin)
        program.name = name
        wait_until(f"{name} to load {PAGE}", lambda: PAGE in self.reports("loaded")[loaded:], process=program.process)
        program.window = wait_until(f"{name}'s window", program.find_window, process=program.process)
        return program, self.layout(layouts)

    def cpu(self, program, phase):
        """CPU of the program's tree over the window, % of one core, and of other programs meanwhile."""
        time.sleep(SETTLE_SECONDS)
        ours = os.getppid()  # the display script, which everything of this run descends from
        busy, ours_before = startup.busy_seconds(), startup.tree_cpu_seconds(ours)
        before, started = startup.cpu_snapshot(program.process.pid), time.monotonic()
        time.sleep(self.args.seconds)
        after, window = startup.cpu_snapshot(program.process.pid), time.monotonic() - started
        if program.process.poll() is not None:
            fail(f"{program.name} ended while {phase}", program.output)
        others = startup.busy_seconds() - busy - (startup.tree_cpu_seconds(ours) - ours_before)
        figures = (startup.cpu_seconds_between(before, after) / window * 100, max(0.0, others) / window * 100)
        print(f"  {program.name:5} {phase:9} {figures[0]:6.2f} % of one core (others {figures[1]:.1f} %)",
              flush=True)
        return figures

    def to_front(self, program):
        subprocess.run(["xdotool", "windowactivate", "--sync", program.window], stderr=subprocess.DEVNULL, check=False)
        wait_until("the window in front", lambda: window_state(program.window) == "Normal", process=program.process)

    def minimize(self, program):
        subprocess.run(["xdotool", "windowminimize", "--sync", program.window], check=True)
        wait_until("the window minimized", lambda: window_state(program.window) == "Iconic", process=program.process)

    def close_to_tray(self, program):
        subprocess.run(["wmctrl", "-i", "-c", program.window], check=True)
        wait_until("the window hidden in the tray", lambda: window_state(program.window) == "Withdrawn",
                   process=program.process)
        if program.process.poll() is not None:
            fail("closing the window ended the application: is there no tray?", program.output)
        # The first close tells, in a message from the tray icon, that the application still runs.
        wait_until("the tray's message to go", lambda: not self.shown_beside_icon(program), timeout=30,
                   process=program.process)

    def shown_beside_icon(self, program):
        """The program's windows on screen other than its tray icon."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid)],
                               capture_output=True, text=True).stdout.split()
        return [window for window in found if (program.geometry(window) or (0, 0, 0, 0))[2] > TRAY_ICON_SIZE]

    def cpu_round(self, app, floor, size, results):
        program, _ = self.start([str(app)], "app")
        try:
            size = size or program.geometry()[2:]
            self.to_front(program)
            results["app", "front"].append(self.cpu(program, "in front"))
            self.minimize(program)
            results["app", "minimized"].append(self.cpu(program, "minimized"))
            self.to_front(program)
            self.close_to_tray(program)
            results["app", "hidden"].append(self.cpu(program, "hidden"))
        finally:
            program.stop()
        program, _ = self.start([str(floor), self.page_url, str(size[0]), str(size[1])], "floor", subprocess.PIPE)
        try:
            if program.geometry()[2:] != size:
                print(f"warning: the windows differ: app {size}, floor {program.geometry()[2:]}")
            self.to_front(program)
            results["floor", "front"].append(self.cpu(program, "in front"))
            self.minimize(program)
            results["floor", "minimized"].append(self.cpu(program, "minimized"))
            self.to_front(program)
            # The floor has no tray: it hides its window when told to.
            program.process.stdin.write(b"hide\n")
            program.process.stdin.flush()
            wait_until("the floor's window hidden", lambda: window_state(program.window) == "Withdrawn",
                       process=program.process)
            results["floor", "hidden"].append(self.cpu(program, "hidden"))
        finally:
            program.stop()
        return size

    def allow_notifications(self, program, rects):
        """Asks for notifications and answers Allow, the prompt's second button."""
        plain = program.brightness(8, 8)
        program.click(rects["notifications"])
        wait_until("the permission prompt", lambda: (program.brightness(8, 8) or 255) < plain - 40,
                   process=program.process)
        time.sleep(0.6)  # the prompt's buttons take no press at first
        program.key("Tab", "space")
        answer = wait_until("the page's answer", lambda: self.reports("permission"), process=program.process)[-1]
        if answer != "granted":
            fail(f"the page got {answer} for notifications, expected granted")

    def steps(self, program, kind, count):
        """The page takes `count` steps of one kind, one after the other."""
        for done in range(count):
            self.service.put_step(STEPS, kind)
            wait_until(f"the page's {kind} {done + 1}", lambda: f"{kind}-{done + 1}" in self.reports("step")[-3:],
                       process=program.process)
            if kind == "notify":
                shown = wait_until("the notification on the desktop", lambda: self.notifications.ids[self.seen:],
                                   process=program.process)
                self.seen += len(shown)
                for notification_id in shown:
                    self.notifications.dismiss(notification_id)

    def memory(self, app, results):
        program, rects = self.start([str(app)], "app")
        try:
            self.allow_notifications(program, rects)
            self.close_to_tray(program)
            self.settle(program, "start, hidden", results)
            self.seen = len(self.notifications.ids)
            self.steps(program, "notify", self.args.notifications)
            if len(self.notifications.ids) - self.seen:
                fail("the desktop got more notifications than the page showed")
            self.settle(program, f"after {self.args.notifications} notifications", results)
            self.steps(program, "count", self.args.counts)
            self.settle(program, f"after {self.args.counts} counts", results)
            if window_state(program.window) != "Withdrawn":
                fail("the window came out of the tray")
        finally:
            program.stop()


def report(cpu, memory, size, args, load_at_start, took):
    info = startup.machine()
    print()
    print(f"Machine: {info['cores']} cores, {info['cpu']}, {info['ram']} RAM; Qt WebEngine {info['qt']}; "
          f"Xvfb, window {size[0]}x{size[1]}. Date: {info['date']}. {args.rounds} rounds, CPU windows of "
          f"{args.seconds:g} s, {SETTLE_SECONDS:g} s after each change; memory over {args.settle_seconds:g} s "
          f"of quiet. The benchmark took {took:.0f} s; load average at its start {load_at_start}, at its end "
          f"{os.getloadavg()[0]:.2f}.")
    print()
    print("CPU of the process tree, % of one core, median (min-max):")
    print()
    print("| window | app | floor | app / floor minimized |")
    print("|---|---|---|---|")

    def figure(values):
        return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})" if values else "-"
    floor_minimized = statistics.median(value for value, _ in cpu["floor", "minimized"])
    for phase, title in (("front", "in front"), ("minimized", "minimized"), ("hidden", "hidden in the tray")):
        app = [value for value, _ in cpu["app", phase]]
        floor = [value for value, _ in cpu["floor", phase]]
        ratio = statistics.median(app) / floor_minimized if floor_minimized else float("inf")
        print(f"| {title} | {figure(app)} | {figure(floor)} | {ratio:.2f} |")
    others = [other for values in cpu.values() for _, other in values]
    print()
    print(f"CPU used by other programs during the windows: median {statistics.median(others):.1f} %, at most "
          f"{max(others):.1f} % of one core.")
    if max(others) > 10:
        print("Warning: other work ran on the machine during the benchmark; the figures are skewed. "
              "Run it again on an idle machine.")
    print()
    print("Memory in the tray, MiB:")
    print()
    print("| reading | tree PSS | its anonymous part | main resident | main anonymous PSS | main descriptors / threads |")
    print("|---|---|---|---|---|---|")
    for step, figures in memory:
        print(f"| {step} | {figures['pss']:.1f} | {figures['pss_anon']:.1f} | {figures['rss']:.1f} | "
              f"{figures['main_anon']:.1f} | {figures['fds']} / {figures['threads']} |")
    start, end = memory[0][1], memory[-1][1]
    print()
    print(f"From the start to the end: {long_day.change(start, end)}.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="the build directory")
    parser.add_argument("--rounds", type=int, default=3, help="starts of each program for the CPU (3)")
    parser.add_argument("--seconds", type=float, default=20, help="length of each CPU window (20)")
    parser.add_argument("--notifications", type=int, default=200, help="notifications in the tray (200)")
    parser.add_argument("--counts", type=int, default=200, help="changes of the unread count in the tray (200)")
    parser.add_argument("--settle-seconds", type=float, default=40, help="quiet before each memory reading (40)")
    parser.add_argument("--app", type=Path, help="another build of the app to measure, made for the same port "
                        "(BUILD_DIR/app/service-window)")
    args = parser.parse_args()
    if args.rounds < 1 or args.seconds <= 0 or min(args.notifications, args.counts) < 0 or args.settle_seconds < 0:
        fail("--rounds and --seconds must be positive, the counts and --settle-seconds not negative")
    build, app, floor = long_day.programs_under_display(args, __file__)
    load_at_start = f"{os.getloadavg()[0]:.2f}"
    started = time.monotonic()
    afternoon = Afternoon(build, args)
    cpu = {(name, phase): [] for name in ("app", "floor") for phase in ("front", "minimized", "hidden")}
    memory = []
    size = None
    try:
        print(f"CPU, {args.rounds} rounds:", flush=True)
        for _ in range(args.rounds):
            size = afternoon.cpu_round(app, floor, size, cpu)
        print("Memory, hidden in the tray:", flush=True)
        afternoon.memory(app, memory)
    finally:
        afternoon.close()
    report(cpu, memory, size, args, load_at_start, time.monotonic() - started)


if __name__ == "__main__":
    main()
