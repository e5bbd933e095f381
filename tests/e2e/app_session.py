#!/usr/bin/env python3
"""The built application as a user meets it: a real X window (run under scripts/with-display.sh),
clicks and keys with xdotool, screenshots with ImageMagick, and the local service's request log as
the record of what the page did.

Usage: app_session.py SCENARIO APP PORT OUTPUT_DIR
Scenarios: start, loading-bar, fullscreen, permission-allow, permission-deny, startup-failure,
exit-and-resume, window-memory, second-start, damaged-settings, browser-window, popup-sign-in,
popup-window, download, recovery, prompt-on-crash, not-responding, untrusted-certificate,
tray-close, quit-over-card, sign-in-start, background, background-without-tray,
accessibility, file-chooser, page-closes-window, page-console.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from urllib.parse import unquote

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "service"))
import local_service  # noqa: E402

SCENARIO, APP, PORT, OUTPUT = sys.argv[1:5]
OUTPUT = Path(OUTPUT) / SCENARIO
OUTPUT.mkdir(parents=True, exist_ok=True)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def wait_until(what, predicate, timeout=30.0, required=True, quiet=False):
    start = time.monotonic()
    while time.monotonic() < start + timeout:
        value = predicate()
        if value:
            # How long each step took, for reading a failed or slow run.
            if not quiet:
                print(f"{what}: {time.monotonic() - start:.1f} s", flush=True)
            return value
        time.sleep(0.1)
    if required:
        fail(f"timed out waiting for {what}")
    return None


class Service:
    """The local service on PORT (the one the application was built for) with a certificate made for
    this run; what the page reported, waited for."""

    def __init__(self, run_dir, login_redirect=None):
        self.local = local_service.start(run_dir, port=int(PORT), login_redirect=login_redirect)

    def __getattr__(self, name):
        # requests(), reports(), url(), stop_listening()... of the running service.
        return getattr(self.local, name)

    def wait_report(self, name, value=None, after=0, timeout=30.0, required=True):
        def found():
            values = self.reports(name)[after:]
            return [v for v in values if value is None or v == value]
        values = wait_until(f"the page to report {name}={value}", found, timeout, required)
        return values[-1] if values else None

    def layout(self, having=None):
        """The page's latest report of where its controls are: id -> (x, y, width, height); with
        `having`, the latest report of a page that has a control of that id."""
        def latest():
            for report in reversed(self.reports("layout")):
                if having is None or f"{having}:" in unquote(report):
                    return report
            return None
        wait_until("the page's layout", latest)
        # The view may still get its final size after the page loaded; the page reports again then.
        time.sleep(1)
        rects = {}
        for item in unquote(latest()).split(";"):
            name, numbers = item.split(":")
            rects[name] = tuple(int(n) for n in numbers.split(","))
        return rects


started = []  # every application of this run, so that none outlives it


def start_app(home, env, args=(), **options):
    """The application in a process group of its own, which end_all() ends with all its helpers; killed
    should this driver die first (ctest's timeout kills it)."""
    process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "--", APP, *args],
                               env={**os.environ, "HOME": str(home), **env}, process_group=0, **options)
    started.append(process)
    return process


def end_all():
    """Ends every application this run started, and whatever each left in its process group."""
    for process in started:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


class App:
    def __init__(self, home, env=None, args=(), shown=True):
        self.stderr = open(OUTPUT / "app.stderr", "a")
        self.process = start_app(home, env or {}, args, stderr=self.stderr)
        self._window = wait_until("the application's window", self.find_window) if shown else None

    def popups(self):
        """The visible windows that stay above another one: the pop-ups."""
        return [w for w in self.windows() if is_transient(w)]

    @property
    def window(self):
        """The application's window, also while minimized, found again should its native window be
        replaced."""
        if self._window not in self.windows(visible_only=False):
            self._window = wait_until("the application's window", self.find_window, quiet=True)
        return self._window

    def find_window(self):
        """The largest of the process's visible windows: menus, dialogs and the tray icon are smaller."""
        def area(window):
            out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
            for line in out.splitlines():
                if "Geometry:" in line:
                    width, height = line.split(":")[1].strip().split("x")
                    return int(width) * int(height)
            return 0
        # The tray icon's window is small too, and comes before the window may.
        found = [w for w in self.windows() if not is_transient(w) and area(w) > 100 * 100]
        return max(found, key=area) if found else None

    def windows(self, visible_only=True):
        """The process's windows: the application's, and its menus and dialogs while open."""
        return subprocess.run(["xdotool", "search", *(["--onlyvisible"] if visible_only else []), "--pid",
                               str(self.process.pid)], capture_output=True, text=True).stdout.split()

    def states(self):
        """The window manager's states of the window: MAXIMIZED_VERT, FULLSCREEN, HIDDEN..."""
        out = subprocess.run(["xprop", "-id", self.window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        return {word.strip(",").removeprefix("_NET_WM_STATE_") for word in out.split("=")[-1].split()}

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", self.window], capture_output=True, text=True).stdout.strip()

    def right_click(self, x, y):
        left, top, _, _ = self.geometry()
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + x), str(top + y), "click", "3"], check=True)

    def activate(self):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], check=False)

    def geometry(self, window=None):
        """A window's inside on the screen (the application's by default); xdotool's own report is
        off by the frame under openbox."""
        return wait_until("the window's geometry", lambda: self.current_geometry(window), quiet=True)

    def current_geometry(self, window=None):
        out = subprocess.run(["xwininfo", "-id", window or self.window], capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        if "Absolute upper-left X" not in values:
            return None  # replaced since it was found
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def click(self, x, y, window=None):
        """Clicks at a point of a window's inside."""
        left, top, _, _ = self.geometry(window)
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + x), str(top + y), "click", "1"], check=True)

    def click_element(self, rect, window=None):
        x, y, width, height = rect
        self.click(x + width // 2, y + height // 2, window)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--window", self.window, *keys], check=True)

    def errors(self):
        """What the application wrote to stderr so far."""
        self.stderr.flush()
        return (OUTPUT / "app.stderr").read_text()

    def renderers(self):
        """The engine's renderer processes: children of the zygotes the application started, which keep
        the zygote's command line, or processes that say they are renderers."""
        def children(pid):
            out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout
            return [int(child) for child in out.split()]

        def command(pid):
            try:
                return Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode()
            except OSError:
                return ""

        found = []
        for child in children(self.process.pid):
            if "--type=zygote" in command(child):
                found += children(child)
            elif "--type=renderer" in command(child):
                found.append(child)
        return found

    def kill_renderers(self):
        renderers = wait_until("a renderer", self.renderers)
        for pid in renderers:
            os.kill(pid, signal.SIGKILL)

    def stacks(self):
        """Where each of the application's threads is, when gdb is there to tell."""
        if not shutil.which("gdb"):
            return "(gdb is not installed: no stacks)"
        return subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 30"],
                              capture_output=True, text=True, timeout=120).stdout

    def stop(self, how=signal.SIGTERM):
        """Ends the application with a signal, or with "close" as the user closes its window."""
        what = getattr(how, "name", how)
        start = time.monotonic()
        if how == "close":
            subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)
        else:
            self.process.send_signal(how)
        try:
            status = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            shown = "still shown" if self.window in self.windows() else "no longer shown"
            fail(f"the application had not ended 30 s after {what} (its window {shown})\n{self.stacks()}")
        print(f"the application to end after {what}: {time.monotonic() - start:.1f} s", flush=True)
        self.stderr.close()
        return status


class Screenshot:
    def __init__(self, name):
        self.path = OUTPUT / f"{name}.png"
        subprocess.run(["import", "-window", "root", str(self.path)], check=True)
        ppm = subprocess.run(["convert", str(self.path), "ppm:-"], check=True, capture_output=True).stdout
        # P6 header: magic, width, height, maximum, then the pixels.
        parts = ppm.split(b"\n", 3)
        self.width, self.height = (int(n) for n in parts[1].split())
        self.pixels = parts[3]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def brightness(self, x, y):
        return sum(self.pixel(x, y)) / 3

    def count(self, region, predicate, step=2):
        left, top, width, height = region
        return sum(1 for y in range(top, top + height, step) for x in range(left, left + width, step)
                   if predicate(self.pixel(x, y)))

    def dialog_card(self, window):
        """The bright card over the dimmed window, as (x, y, width, height), or None."""
        left, top, width, height = window
        rows = [y for y in range(top, top + height, 2)
                if sum(1 for x in range(left, left + width, 4) if self.brightness(x, y) > 200) > 20]
        if not rows:
            return None
        y0, y1 = rows[0], rows[-1]
        middle = (y0 + y1) // 2
        columns = [x for x in range(left, left + width) if self.brightness(x, middle) > 200]
        # The dimmed window around it must be dark: otherwise there is no barrier, so no dialog.
        if not columns or self.brightness(left + 5, top + 5) > 160:
            return None
        return columns[0], y0, columns[-1] - columns[0], y1 - y0

    def buttons(self, card):
        """Centres of the text buttons along the card's bottom edge, left to right."""
        x0, y0, width, height = card
        band = range(y0 + height - 60, y0 + height - 10)
        inked = [x for x in range(x0 + 10, x0 + width - 10) if any(self.brightness(x, y) < 170 for y in band)]
        clusters = []
        for x in inked:
            if clusters and x - clusters[-1][-1] <= 12:
                clusters[-1].append(x)
            else:
                clusters.append([x])
        rows = [y for y in band if any(self.brightness(x, y) < 170 for x in inked)]
        centre_y = (rows[0] + rows[-1]) // 2 if rows else y0 + height - 30
        return [((c[0] + c[-1]) // 2, centre_y) for c in clusters]


def on_screen(app, point):
    left, top, _, _ = app.geometry()
    return point[0] - left, point[1] - top


def press_until_gone(what, app, button, done, timeout=30.0):
    """Clicks a card's button (a point on screen) until `done`, again only while the card is still
    there: a press the card did not take yet leaves it up."""
    start = time.monotonic()
    while time.monotonic() < start + timeout:
        app.click(*on_screen(app, button))
        if wait_until(what, done, timeout=2, required=False, quiet=True):
            return
        if not Screenshot("still-up").dialog_card(app.geometry()):
            wait_until(what, done, timeout=start + timeout - time.monotonic())
            return
    fail(f"timed out waiting for {what}")


def sign_in_page_shown(shot, window):
    """The local sign-in page's indigo Sign in button is on screen."""
    indigo = shot.count(window, lambda p: 60 <= p[0] <= 100 and 55 <= p[1] <= 90 and p[2] >= 200)
    return indigo > 200


def signed_in_page_shown(shot, window):
    """The local signed-in page's lavender avatar is on screen."""
    lavender = shot.count(window, lambda p: abs(p[0] - 224) < 6 and abs(p[1] - 231) < 6 and p[2] >= 250)
    return lavender > 150


def root_env():
    return {"QTWEBENGINE_DISABLE_SANDBOX": "1"} if os.geteuid() == 0 else {}


def handler_env(run_dir):
    """A stand-in for the system's handler (xdg-open) first on PATH: what the application hands to
    the system is written to run_dir/xdg-open.log, and nothing real is started."""
    bin_dir = run_dir / "bin"
    bin_dir.mkdir(exist_ok=True)
    fake = bin_dir / "xdg-open"
    fake.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{run_dir}/xdg-open.log"\n')
    fake.chmod(0o755)
    return {**root_env(), "PATH": f"{bin_dir}:{os.environ['PATH']}"}


def handed_to_system(run_dir):
    log = run_dir / "xdg-open.log"
    return log.read_text().splitlines() if log.exists() else []


def is_transient(window):
    out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    return "window id" in out


def window_title(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()


def served(size):
    """What the service sends for a download of this size: byte i is i mod 251."""
    return bytes(i % 251 for i in range(size))


def files_in(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file()) if folder.exists() else []


def start_tray():
    """A system tray along the top of the screen, as a desktop's panel has: trayer's, which Qt's
    XEmbed tray icon goes into."""
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                             "120", "--height", "32", "--SetDockType", "true"], process_group=0,
                            stderr=subprocess.DEVNULL)
    started.append(tray)
    wait_until("the tray", lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(tray.pid)],
                                                  capture_output=True, text=True).stdout.split())


def tray_icon(app):
    """The application's icon in the tray: its small window along the top right of the screen."""
    def find():
        for window in app.windows():
            geometry = app.current_geometry(window)
            if geometry and geometry[1] < 32 and geometry[2] <= 48 and geometry[3] <= 48:
                return geometry
        return None
    return wait_until("the tray icon", find)


def window_shown(app, window):
    return window in app.windows()


def tray_menu(app, icon, name):
    """Opens the tray icon's menu; returns the centres of its four entries on the screen."""
    left, top, width, height = icon
    subprocess.run(["xdotool", "mousemove", "--sync", str(left + width // 2), str(top + height // 2), "click", "3"],
                   check=True)

    def menu():
        for window in app.windows():
            geometry = app.current_geometry(window)
            if geometry and geometry != icon and geometry[3] < 300 and geometry[2] > 100:
                return geometry
        return None
    mleft, mtop, mwidth, mheight = wait_until("the tray menu", menu)
    time.sleep(0.5)
    Screenshot(name)
    # Four entries of one height, between small margins.
    return [(mleft + mwidth // 2, mtop + mheight * (2 * i + 1) // 8) for i in range(4)]


def choose(point):
    subprocess.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), "click", "1"], check=True)


def still_running(app, seconds=3):
    try:
        app.process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return True
    return False


def second_start(home):
    second = start_app(home, root_env(), stderr=subprocess.PIPE, text=True)
    try:
        status = second.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("the second start did not end")
    if status != 0:
        fail(f"the second start ended with status {status}: {second.stderr.read()}")


def quit_with_keys(app):
    app.activate()
    subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
    try:
        status = app.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        fail("the application had not ended 30 s after Ctrl+Q")
    if status != 0:
        fail(f"Ctrl+Q ended the application with status {status}")


def scenario_tray_close(run_dir, service):
    home = run_dir / "home"
    start_tray()
    app = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    icon = tray_icon(app)
    window = app.window
    placed = settled(app)
    Screenshot("in-the-tray")
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)
    if not wait_until("the window to hide", lambda: not window_shown(app, window), timeout=10, required=False):
        fail(f"the window {window} is still among {app.windows()}: {app.errors()[-2000:]}")
    Screenshot("closed-to-the-tray")
    if not still_running(app):
        fail("closing the window with a tray ended the application")
    if "toldStillRunning=true" not in settings_file(home).read_text():
        fail("the tray did not tell the user the application is still running")

    # A second start, as the desktop entry does, shows the hidden window where it was.
    second_start(home)
    wait_until("the window shown again", lambda: window_shown(app, window))
    wait_until(f"the window back at {placed}", lambda: app.geometry() == placed, timeout=10)
    Screenshot("shown-again")
    if service.requests().count("GET /user/login") != 1:
        fail("the page was loaded again")

    # The tray's click hides the window in front, and shows it again.
    app.activate()
    subprocess.run(["xdotool", "mousemove", "--sync", str(icon[0] + icon[2] // 2), str(icon[1] + icon[3] // 2),
                    "click", "1"], check=True)
    wait_until("the window hidden by the tray's click", lambda: not window_shown(app, window))
    # Past the double-click time: a double click does what its first click did.
    time.sleep(1)
    subprocess.run(["xdotool", "click", "1"], check=True)
    wait_until("the window shown by the tray's click", lambda: window_shown(app, window))

    tray_menu(app, icon, "tray-menu")
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    quit_with_keys(app)
    # Hiding spoilt nothing of the place the next start opens at.
    app = App(home, root_env())
    wait_until(f"the next start's window at {placed}", lambda: app.geometry() == placed, timeout=15)
    return app


def scenario_quit_over_card(run_dir, service):
    start_tray()
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/dialogs")
    rects = service.layout()
    app.click_element(rects["alert"])
    card_shown("alert", app, 1)
    # F5 reloads the page, and the card goes with it.
    before = len(service.reports("loaded"))
    app.key("F5")
    service.wait_report("loaded", "/test/dialogs", after=before)
    card_gone("reloaded", app)
    rects = service.layout()
    app.click_element(rects["alert"])
    card_shown("alert-again", app, 1)
    quit_with_keys(app)
    return None


def scenario_sign_in_start(run_dir, service):
    home = run_dir / "home"
    start_tray()
    app = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    icon = tray_icon(app)
    entry = home / ".config" / "autostart" / "service-window.desktop"
    entries = tray_menu(app, icon, "menu-before")
    choose(entries[2])
    wait_until("the autostart entry", entry.exists)
    text = entry.read_text()
    if f'Exec="{os.path.realpath(APP)}" --background' not in text.splitlines():
        fail(f"the autostart entry does not start this program in the background: {text}")
    entries = tray_menu(app, icon, "menu-checked")
    choose(entries[2])
    wait_until("the autostart entry removed", lambda: not entry.exists())
    if "startWhenSignedIn=false" not in settings_file(home).read_text():
        fail(f"the choice is not in the settings: {settings_file(home).read_text()}")
    return app


def scenario_background(run_dir, service):
    home = run_dir / "home"
    start_tray()
    app = App(home, root_env(), args=["--background"], shown=False)
    service.wait_report("loaded", "/user/login")
    tray_icon(app)
    if not still_running(app, 2) or app.find_window():
        fail("the window of a start in the background is on the screen")
    Screenshot("started-in-the-tray")
    second_start(home)
    wait_until("the window shown", app.find_window)
    wait_until("the sign-in page on screen", lambda: sign_in_page_shown(Screenshot("shown"), app.geometry()))
    return app


def scenario_background_without_tray(run_dir, service):
    app = App(run_dir / "home", root_env(), args=["--background"], shown=False)
    service.wait_report("loaded", "/user/login")
    app._window = wait_until("the minimized window", lambda: next(
        (w for w in app.windows(visible_only=False) if "HIDDEN" in subprocess.run(
            ["xprop", "-id", w, "_NET_WM_STATE"], capture_output=True, text=True).stdout), None))
    Screenshot("minimized")
    return app


def scenario_start(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/user/login")
    if not wait_until("the sign-in page on screen",
                      lambda: sign_in_page_shown(Screenshot("sign-in"), app.geometry()), required=False):
        fail(f"the sign-in page is not on screen: {OUTPUT / 'sign-in.png'}")
    if "GET /user/login" not in service.requests():
        fail("the service never saw GET /user/login")
    return app


def loading_bar_shown(shot, window):
    """Fusion's highlight blue along the top edge of the window's inside."""
    left, top, width, _ = window
    return shot.count((left, top, width, 4), lambda p: p[2] > 150 and p[2] - p[0] > 80, step=1) > 20


def page_top_edge_drawn(shot, window):
    """The loading page's dark blue top edge, just below the bar."""
    left, top, width, _ = window
    def top_edge_blue(p):
        return abs(p[0] - 0x1E) < 24 and abs(p[1] - 0x3A) < 24 and abs(p[2] - 0x8A) < 24
    return shot.count((left, top + 8, width, 12), top_edge_blue, step=4) > 20


def scenario_loading_bar(run_dir, service):
    app = App(run_dir / "home", root_env())
    # The page keeps loading for 45 s, long enough for every step below on a busy machine: the bar
    # runs, then goes.
    wait_until("the loading bar", lambda: loading_bar_shown(Screenshot("loading"), app.geometry()))
    # A press on the bar reaches the page below it. Input that comes before the engine has drawn the
    # page is the engine's to drop, and a busy machine can take long to draw it: the press is made
    # once the page shows, and again while none is reported. A bar that took presses would never let
    # one through.
    wait_until("the page under the bar", lambda: page_top_edge_drawn(Screenshot("loading"), app.geometry()))
    width = app.geometry()[2]

    def press_reported():
        app.click(width // 2, 1)
        return service.wait_report("press", f"{width // 2},1", timeout=5, required=False)
    wait_until("a press on the bar to reach the page", press_reported, timeout=40)
    # A dialog's barrier covers the bar too.
    rects = service.layout()
    app.click_element(rects["notifications"])
    wait_until("the permission prompt", lambda: Screenshot("prompt-while-loading").dialog_card(app.geometry()))
    if loading_bar_shown(Screenshot("prompt-while-loading"), app.geometry()):
        fail("the loading bar shows above the prompt's barrier")
    app.key("Escape")
    wait_until("the loading bar after the prompt", lambda: loading_bar_shown(Screenshot("loading"), app.geometry()))
    service.wait_report("loaded", "/test/loading-clicks", timeout=90)
    wait_until("the loading bar to go", lambda: not loading_bar_shown(Screenshot("loaded"), app.geometry()))
    return app


def scenario_fullscreen(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/fullscreen")
    rects = service.layout()
    time.sleep(0.5)
    before = app.geometry()
    app.click_element(rects["fs-target"])
    service.wait_report("fullscreen", "1")
    screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
    wait_until("the window to cover the screen",
               lambda: app.geometry()[2:] == (int(screen[0]), int(screen[1])))
    Screenshot("full-screen")
    app.key("Escape")
    service.wait_report("fullscreen", "0")
    wait_until("the window to come back", lambda: app.geometry() == before)
    Screenshot("after-full-screen")
    return app


def scenario_permission(run_dir, service, answer):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/permissions")
    rects = service.layout()
    time.sleep(0.5)
    app.click_element(rects["notifications"])
    card = wait_until("the permission prompt", lambda: Screenshot("prompt").dialog_card(app.geometry()))
    shot = Screenshot("prompt")
    buttons = shot.buttons(card)
    if len(buttons) != 2:
        fail(f"expected the prompt's two buttons, found {len(buttons)}: {shot.path}")
    deny, allow = buttons
    # The prompt's buttons take no press at first: pressed again while the prompt stays.
    press_until_gone("the prompt's answer", app, allow if answer == "allow" else deny,
                     lambda: service.reports("result"))
    expected = "granted" if answer == "allow" else "denied"
    result = service.wait_report("result")
    if result != expected:
        fail(f"the page got {result}, expected {expected}")
    wait_until("the prompt to close", lambda: not Screenshot("after-prompt").dialog_card(app.geometry()))
    return app


def scenario_startup_failure(run_dir, service):
    helper = run_dir / "not-a-program"
    helper.write_text("not a program\n")
    app = App(run_dir / "home", {**root_env(), "QTWEBENGINEPROCESS_PATH": str(helper)})
    card = wait_until("the start-up failure dialog", lambda: Screenshot("failure").dialog_card(app.geometry()))
    shot = Screenshot("failure")
    buttons = shot.buttons(card)
    if len(buttons) != 1:
        fail(f"expected the one Continue button, found {len(buttons)}: {shot.path}")
    app.click(*on_screen(app, buttons[0]))
    wait_until("the dialog to close", lambda: not Screenshot("after-continue").dialog_card(app.geometry()))
    shot = Screenshot("after-continue")
    # "Not Initialized" in heavy dark type stays in the middle of the window.
    left, top, width, height = app.geometry()
    dark = shot.count((left + width // 4, top + height // 3, width // 2, height // 3), lambda p: sum(p) < 150)
    if dark < 100:
        fail(f"the placeholder is not on screen: {shot.path}")
    if any(line.startswith("GET /user/login") for line in service.requests()):
        fail("the page was loaded although the browser could not start")
    return app


def scenario_exit_and_resume(run_dir, service):
    home = run_dir / "home"
    app = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    rects = service.layout()
    app.click_element(rects["demo-sign-in"])
    service.wait_report("signed-in", "1")
    for how in ("close", signal.SIGTERM, signal.SIGINT):
        status = app.stop(how)
        if status != 0:
            fail(f"the application ended with status {status} on {getattr(how, 'name', how)}")
        errors = (OUTPUT / "app.stderr").read_text()
        if "Release of profile requested" in errors:
            fail("a page outlived its profile at exit")
        loads, sign_ins = len(service.reports("loaded")), len(service.reports("signed-in"))
        app = App(home, root_env())
        service.wait_report("loaded", after=loads)
        # The cookie was written at exit: the page the next start loads is signed in.
        if len(service.reports("signed-in")) == sign_ins:
            fail(f"the next start after {getattr(how, 'name', how)} loaded the page signed out")
    Screenshot("signed-in-again")
    return app


def settings_file(home):
    return home / ".config" / "service-window" / "settings.ini"


def settled(app):
    """The window's geometry once the window manager has stopped moving it."""
    last, quiet = app.geometry(), 0
    while quiet < 5:
        time.sleep(0.1)
        now = app.geometry()
        quiet = quiet + 1 if now == last else 0
        last = now
    return last


def scenario_window_memory(run_dir, service):
    home = run_dir / "home"
    app = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    subprocess.run(["xdotool", "windowsize", app.window, "900", "620"], check=True)
    subprocess.run(["xdotool", "windowmove", app.window, "90", "60"], check=True)
    wait_until("the window to take its new size", lambda: app.geometry()[2:] == (900, 620))
    placed = settled(app)
    if app.stop("close") != 0:
        fail("closing the window did not end the application cleanly")

    app = App(home, root_env())
    wait_until(f"the window back at {placed}", lambda: app.geometry() == placed, timeout=15)
    Screenshot("placed-again")
    subprocess.run(["wmctrl", "-i", "-r", app.window, "-b", "add,maximized_vert,maximized_horz"], check=True)
    wait_until("the window to be maximized", lambda: "MAXIMIZED_VERT" in app.states())
    app.activate()
    app.key("F11")
    wait_until("the window to go full screen", lambda: "FULLSCREEN" in app.states())
    # Closed in full screen over a maximized window.
    if app.stop("close") != 0:
        fail("closing the full-screen window did not end the application cleanly")

    app = App(home, root_env())
    wait_until("the window maximized again", lambda: "MAXIMIZED_VERT" in app.states(), timeout=15)
    settled(app)
    if "FULLSCREEN" in app.states():
        fail("full screen was restored")
    Screenshot("maximized-again")
    subprocess.run(["wmctrl", "-i", "-r", app.window, "-b", "remove,maximized_vert,maximized_horz"], check=True)
    # Within a pixel: the window manager's frame may still be the maximized one when the window is put
    # back.
    if not wait_until(f"the window back at {placed} when unmaximized",
                      lambda: all(abs(a - b) <= 1 for a, b in zip(app.geometry(), placed)), timeout=10,
                      required=False):
        fail(f"unmaximized, the window is at {app.geometry()}, not at {placed}; saved: {settings_file(home).read_text()}")
    if app.stop() != 0:
        fail("the application did not end cleanly")

    # A place on a screen that is gone: the window comes up on the screen there is.
    text = settings_file(home).read_text()
    text = re.sub(r"^x=.*$", "x=6000", text, flags=re.M)
    settings_file(home).write_text(re.sub(r"^y=.*$", "y=4000", text, flags=re.M))
    app = App(home, root_env())
    screen = [int(n) for n in subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                             text=True).stdout.split()]
    left, top, width, height = settled(app)
    if not (0 <= left and left + width <= screen[0] and 0 <= top and top + height <= screen[1]):
        fail(f"the window is not on the screen: {(left, top, width, height)}")
    Screenshot("off-screen-place")
    return app


def scenario_second_start(run_dir, service):
    home = run_dir / "home"
    first = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    subprocess.run(["xdotool", "windowminimize", "--sync", first.window], check=True)
    wait_until("the window to be minimized", lambda: "HIDDEN" in first.states())

    second_start(home)
    wait_until("the first window back in front", lambda: "HIDDEN" not in first.states())
    active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()
    if active != first.window:
        fail(f"the active window is {active}, not the first start's {first.window}")
    if service.requests().count("GET /user/login") != 1:
        fail("the second start loaded the page too")
    Screenshot("raised")

    # A crash leaves its lock and socket behind: the next start is not stopped by them.
    first.process.kill()
    first.process.wait()
    before = len(service.reports("loaded"))
    third = App(home, root_env())
    service.wait_report("loaded", "/user/login", after=before)
    return third


def scenario_damaged_settings(run_dir, service):
    home = run_dir / "home"
    settings_file(home).parent.mkdir(parents=True, exist_ok=True)
    settings_file(home).write_bytes(b"[window\x00\xff garbage\nx=\xfe\n")
    app = App(home, root_env())
    service.wait_report("loaded", "/user/login")
    if app.stop("close") != 0:
        fail("the application did not end cleanly")
    # The output folder keeps earlier runs' lines too.
    lines = [line for line in (OUTPUT / "app.stderr").read_text().splitlines()
             if "settings" in line.lower() and str(home) in line]
    if len(lines) != 1 or not lines[0].startswith("Ignoring the settings file"):
        fail(f"expected one line about the damaged settings file, got {lines}")
    if "[window]" not in settings_file(home).read_text():
        fail("the damaged settings file was not replaced at exit")
    return App(home, root_env())


def scenario_browser_window(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/browser-window")
    rects = service.layout()
    app.activate()
    wait_until("the page's title on the window", lambda: app.title() == "Browser window test")

    # The keys, from the keyboard.
    app.key("F5")
    service.wait_report("loads", "2")
    app.click_element(rects["link"])
    service.wait_report("page", "2")
    app.key("alt+Left")
    service.wait_report("page", "1", after=len(service.reports("page")) - 1)

    app.key("ctrl+f")
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--delay", "50", "needle"], check=True)
    time.sleep(1)
    Screenshot("find-bar")
    app.key("Escape")

    app.key("ctrl+plus")
    service.wait_report("zoom", "110")
    Screenshot("zoom-notice")
    app.key("ctrl+0")
    service.wait_report("zoom", "100")
    rects = service.layout()

    def menu(name, x, y):
        app.right_click(x, y)
        wait_until(f"the {name} context menu", lambda: len(app.windows()) > 1)
        time.sleep(0.5)
        Screenshot(f"menu-{name}")
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_until(f"the {name} context menu to close", lambda: len(app.windows()) == 1)

    _, _, width, height = app.geometry()
    menu("page", width - 200, height - 200)
    x, y, w, h = rects["link"]
    menu("link", x + w // 2, y + h // 2)
    x, y, w, h = rects["picture"]
    menu("image", x + w // 2, y + h // 2)
    x, y, w, h = rects["field"]
    app.click(x + w - 10, y + h // 2)
    time.sleep(1)  # the field's words are checked once it has the focus
    menu("misspelled-word", x + 22, y + h // 2)
    return app
def scenario_popup_sign_in(run_dir, service):
    """The service's "Sign in with Example" opens the provider, on another origin, in a pop-up; the
    provider posts a token to its opener and closes."""
    app = App(run_dir / "home", handler_env(run_dir))
    service.wait_report("loaded", "/test/popup-signin")
    rects = service.layout()
    app.click_element(rects["sign-in-with-example"])
    token = service.wait_report("token")
    if token != "example-token":
        fail(f"the opener got the token {token!r}")
    if service.reports("signin-popup") != ["open"]:
        fail(f"window.open gave the page {service.reports('signin-popup')}")
    wait_until("the pop-up to close itself", lambda: not app.popups())
    Screenshot("signed-in-with-pop-up")
    if handed_to_system(run_dir):
        fail(f"the pop-up went to the system's browser: {handed_to_system(run_dir)}")
    return app


def scenario_popup_window(run_dir, service):
    """A provider that waits for the user: the pop-up is a small window of the application titled
    with the provider's host; a click in it hands the token over and closes it; closing the
    application's window with a pop-up open ends the application."""
    app = App(run_dir / "home", handler_env(run_dir))
    service.wait_report("loaded", "/test/popup-confirm")
    rects = service.layout()
    app.click_element(rects["sign-in-with-example"])
    popup = wait_until("the pop-up window", lambda: next(iter(app.popups()), None))
    service.wait_report("loaded", "/test/popup-confirm-provider")
    provider = service.layout(having="continue")
    title = wait_until("the pop-up's title", lambda: window_title(popup) or None)
    if title != f"localhost:{PORT}":
        fail(f"the pop-up is titled {title!r}, not with its host")
    _, _, width, height = app.geometry(popup)
    if (width, height) != (480, 560):
        fail(f"the pop-up is {width}x{height}, not the 480x560 the page asked for")
    Screenshot("pop-up")
    app.click_element(provider["continue"], popup)
    token = service.wait_report("token")
    if token != "confirmed-token":
        fail(f"the opener got the token {token!r}")
    wait_until("the pop-up to close itself", lambda: not app.popups())
    Screenshot("after-pop-up")
    # A pop-up does not keep the application running: closing its window ends both.
    app.click_element(rects["sign-in-with-example"])
    wait_until("the pop-up again", app.popups)
    status = app.stop("close")
    if status != 0:
        fail(f"the application ended with status {status} when closed with a pop-up open")
    return None


def failure_row_shown(shot, window):
    """The failed download's red reason in the bar along the window's bottom edge."""
    left, top, width, height = window
    red = shot.count((left, top + height - 260, width, 260), lambda p: p[0] > 140 and p[1] < 60 and p[2] < 90)
    return red > 30


def scenario_download(run_dir, service):
    """Real clicks on download links: each file lands in the download folder with the served content
    under a safe name, a broken one leaves nothing and says why, and quitting during a download
    leaves nothing of it."""
    home = run_dir / "home"
    downloads = home / "Downloads"
    app = App(home, handler_env(run_dir))
    service.wait_report("loaded", "/test/download-bar")
    rects = service.layout()
    app.click_element(rects["small"])
    report = downloads / "quarterly report.pdf"
    wait_until("the report in the download folder",
               lambda: report.exists() and report.read_bytes() == served(250000))
    # One at a time, as a user would: a click on a link while the previous one is still on its way
    # replaces it, as in any browser.
    app.click_element(rects["program"])
    wait_until("the program in the download folder", lambda: (downloads / "setup.exe").exists())
    app.click_element(rects["hostile"])
    wait_until("the hostile name, made safe", lambda: (downloads / "bashrc").exists())
    app.click_element(rects["broken"])
    wait_until("the failure in the download bar", lambda: failure_row_shown(Screenshot("download-bar"), app.geometry()))
    app.click_element(rects["slow"])
    wait_until("the slow download to be under way", lambda: (downloads / "archive.zip.download").exists())
    Screenshot("download-bar")
    if (downloads / "setup.exe").read_bytes() != served(4096) or (downloads / "bashrc").read_bytes() != served(64):
        fail("a download's content differs from what was served")
    if (home / ".bashrc").exists() or (run_dir / ".bashrc").exists():
        fail("a download was written outside the download folder")
    # Quitting while the archive is still coming.
    status = app.stop()
    if status != 0:
        fail(f"the application ended with status {status} during a download")
    expected = ["bashrc", "quarterly report.pdf", "setup.exe"]
    wait_until(f"only {expected} in the download folder", lambda: files_in(downloads) == expected)
    if handed_to_system(run_dir):
        fail(f"something was handed to the system: {handed_to_system(run_dir)}")
    return None


def page_card(shot, app):
    """A card over the page, as big as one: bright text on a dark page is no card."""
    card = shot.dialog_card(app.geometry())
    return card if card and card[2] >= 250 and card[3] >= 100 else None


def card_shown(name, app, buttons, timeout=30.0):
    """Waits for a card over the page with this many buttons; returns their centres on screen."""
    last = {}

    def found():
        shot = Screenshot(name)
        card = page_card(shot, app)
        last["buttons"] = shot.buttons(card) if card else []
        return last["buttons"] if len(last["buttons"]) == buttons else None

    if not wait_until(f"the card {name}", found, timeout, required=False):
        fail(f"expected a card with {buttons} buttons, last saw {len(last.get('buttons', []))}: "
             f"{OUTPUT / name}.png")
    # The card's buttons take presses at once; a moment lets the window manager settle the pointer.
    time.sleep(0.5)
    return last["buttons"]


def card_gone(name, app):
    wait_until(f"the card to go ({name})", lambda: not page_card(Screenshot(name), app))


def scenario_recovery(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/user/login")
    rects = service.layout()
    app.click_element(rects["demo-sign-in"])
    service.wait_report("signed-in", "1")

    # A renderer killed once: the page comes back by itself.
    before = len(service.reports("signed-in"))
    app.kill_renderers()
    service.wait_report("signed-in", "1", after=before)
    wait_until("the line on stderr",
               lambda: "(KilledTerminationStatus, exit code 9): reloading the page" in app.errors())
    # Killed again within 30 s: the card, whose Reload brings the page back.
    app.kill_renderers()
    (reload,) = card_shown("stopped-working", app, 1)
    if "(KilledTerminationStatus, exit code 9): again within 30 s" not in app.errors():
        fail("no line on stderr for the second end")
    before = len(service.reports("signed-in"))
    app.click(*on_screen(app, reload))
    service.wait_report("signed-in", "1", after=before)
    card_gone("reloaded", app)

    # The service goes away: F5 meets the card, which tries again by itself once the service is back.
    service.stop_listening()
    app.key("F5")
    card_shown("cant-reach", app, 1)
    before = len(service.reports("signed-in"))
    service.resume_listening()
    service.wait_report("signed-in", "1", after=before)
    card_gone("card-gone", app)
    wait_until("the signed-in page on screen",
               lambda: signed_in_page_shown(Screenshot("signed-in-again"), app.geometry()))
    return app


def scenario_prompt_on_crash(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/permissions")
    rects = service.layout()
    time.sleep(0.5)
    app.click_element(rects["notifications"])
    card_shown("prompt", app, 2)
    # The prompt goes with its page, which comes back by itself.
    before = len(service.reports("loaded"))
    app.kill_renderers()
    service.wait_report("loaded", "/test/permissions", after=before)
    card_gone("reloaded", app)
    return app


def scenario_not_responding(run_dir, service):
    app = App(run_dir / "home", root_env())
    service.wait_report("hang", "1")
    # The user clicks into the stuck page, which does not answer.
    _, _, width, height = app.geometry()
    app.click(width // 2, height // 2)
    # The page is asked at once and given 5 s; a machine busy with other work can take much longer
    # to start the question and to draw the card.
    wait, reload = card_shown("not-responding", app, 2, timeout=90)
    # Wait: the card goes, and comes back while the page still does not answer.
    app.click(*on_screen(app, wait))
    card_gone("waiting", app)
    wait, reload = card_shown("not-responding-again", app, 2, timeout=90)
    before = len(service.reports("loaded"))
    app.click(*on_screen(app, reload))
    # The page loads in a new renderer (and hangs again, as it does).
    service.wait_report("loaded", after=before)
    card_gone("reloaded", app)
    return app


def scenario_untrusted_certificate(run_dir, service):
    # A home whose certificate store does not know the service's authority.
    home = run_dir / "stranger-home"
    home.mkdir()
    app = App(home, root_env())
    (reload,) = card_shown("untrusted-certificate", app, 1)
    app.click(*on_screen(app, reload))
    card_shown("still-untrusted", app, 1)
    if any(line.startswith("GET ") for line in service.requests()):
        fail("a request reached the service over a connection the application did not trust")
    return app


def press_with_keys(app, node):
    """A screen reader user's press: the focus moved there, then Enter."""
    import accessibility_tree as tree
    tree.focus(node)
    wait_until(f"the focus on {tree.name(node)!r}", lambda: tree.has_state(node, tree.Atspi.StateType.FOCUSED))
    app.key("Return")


def scenario_accessibility(run_dir, service):
    """What a screen reader gets over AT-SPI: the window, the page inside it, each card with its
    focus, a long alert read whole and answered inside a small window, and what is told without a
    focus change."""
    # Only here: it needs Debian's D-Bus and AT-SPI bindings, which other runs of this driver may lack.
    import accessibility_tree as tree
    tree.switch_on()
    announcements = tree.Announcements()
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/accessibility")
    node = wait_until("the application on the accessibility bus", lambda: tree.application(app.process.pid))
    (OUTPUT / "tree.txt").write_text("\n".join(tree.dump(node)) + "\n")

    # One window, a frame named after the page.
    frames = [(tree.role(child), tree.name(child)) for child in tree.children(node)]
    if frames != [("frame", "Accessibility test")]:
        fail(f"expected one frame named after the page, found {frames}: {OUTPUT / 'tree.txt'}")
    frame = tree.children(node)[0]

    # The page's own content.
    for role, name in (("heading", "Accessibility test"), ("button", "Long alert"),
                       ("button", "Notifications"), ("link", "Download notes")):
        if not wait_until(f"the page's {role} {name!r}", lambda: tree.find(frame, role, name), required=False):
            (OUTPUT / "tree.txt").write_text("\n".join(tree.dump(node)) + "\n")
            fail(f"no {role} {name!r} of the page in the tree: {OUTPUT / 'tree.txt'}")

    def card(title, focus_role, focus_name):
        def focus_on_name():
            focus = tree.focused(dialog)
            return focus and (tree.role(focus), tree.name(focus)) == (focus_role, focus_name)

        dialog = wait_until(f"the card {title!r}", lambda: tree.find(frame, "dialog", title), required=False)
        if not dialog or not wait_until(f"the focus on {focus_name!r} in {title!r}", focus_on_name,
                                        required=False):
            (OUTPUT / "tree.txt").write_text("\n".join(tree.dump(node)) + "\n")
            Screenshot(f"no-card-{title}")
            fail(f"no card {title!r} with the focus on {focus_role} {focus_name!r}: {OUTPUT / 'tree.txt'}")
        return dialog

    # A long alert in a small window: all of its text, its OK inside the window and pressed there.
    subprocess.run(["xdotool", "windowsize", "--sync", app.window, "360", "300"], check=True)
    wait_until("the window at 360x300", lambda: app.geometry()[2:] == (360, 300))
    press_with_keys(app, tree.find(frame, "button", "Long alert"))
    alert = card("localhost:8443", "button", "OK")
    # The engine passes a dialog the first 10 * 1024 characters of the page's text: the card reads all
    # of those.
    page_text = "".join(f"{i:04} " + "x" * 95 for i in range(200))[:19995] + " END."
    texts = [tree.text_of(n) for n in tree.descendants(alert) if tree.role(n) == "label"]
    whole = max(texts, key=len, default="")
    if whole != page_text[:10240]:
        fail(f"the alert reads {len(whole)} characters, not the 10,240 the engine passes")
    shot = Screenshot("long-alert-360x300")
    window = app.geometry()
    ok = tree.extents(tree.focused(alert))
    if not (window[0] <= ok[0] and ok[0] + ok[2] <= window[0] + window[2] and window[1] <= ok[1]
            and ok[1] + ok[3] <= window[1] + window[3]):
        fail(f"the OK button at {ok} is outside the window at {window}: {shot.path}")
    press_until_gone("the alert's answer", app, (ok[0] + ok[2] // 2, ok[1] + ok[3] // 2),
                     lambda: service.reports("alert"))
    subprocess.run(["xdotool", "windowsize", "--sync", app.window, "1000", "700"], check=True)

    # The permission prompt: its first action takes the focus once it takes presses.
    press_with_keys(app, tree.find(frame, "button", "Notifications"))
    card("WebView permission requested", "button", "Deny")
    app.key("Escape")
    service.wait_report("notifications")

    # A download that completes is told.
    app.click_element(service.layout()["download"])
    if not announcements.wait_for("Download complete: notes.txt"):
        fail(f"the completed download was not told; told: {announcements.texts}")

    # The service goes away: the card, and its next try told as it starts.
    service.stop_listening()
    app.key("F5")
    card("Can't reach localhost:8443", "button", "Try now")
    if not announcements.wait_for("Trying again now", timeout=60):
        fail(f"the next try was not told; told: {announcements.texts}")
    (OUTPUT / "tree.txt").write_text("\n".join(tree.dump(node)) + "\n")
    service.resume_listening()


def type_text(text):
    """Types into whatever has the keyboard focus, as a user would."""
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)


def scenario_file_chooser(run_dir, service):
    """A file field with `multiple`: the chooser opens in the home folder, two quoted names typed
    give the page both files, and the next chooser opens where the last files came from."""
    home = run_dir / "home"
    (home / "papers").mkdir(parents=True)
    for name in ("a.txt", "b.txt", "c.png", "d.pdf"):
        (home / "papers" / name).write_text("some text\n")
    app = App(home, root_env())
    service.wait_report("loaded", "/test/files")
    rects = service.layout()
    app.click_element(rects["many"])
    wait_until("the chooser", app.popups)
    time.sleep(1)
    Screenshot("chooser-at-home")
    type_text("papers")
    time.sleep(1)
    Screenshot("chooser-in-papers")
    type_text('"a.txt" "b.txt"')
    names = service.wait_report("many")
    if names != "a.txt,b.txt":
        fail(f"the page got {names!r} for two chosen files")
    wait_until("the chooser to close", lambda: not app.popups())
    # Only found where the last files came from.
    app.click_element(rects["many"])
    wait_until("the chooser again", app.popups)
    time.sleep(1)
    Screenshot("chooser-again")
    type_text("c.png")
    names = service.wait_report("many", "c.png")
    if f"last-folder={home / 'papers'}" not in settings_file(home).read_text():
        fail(f"the folder is not in the settings: {settings_file(home).read_text()}")
    return app


def scenario_page_closes_window(run_dir, service):
    """The page's own "Close" button (window.close() on a click) closes the window, which ends the
    application as the window's close button does."""
    app = App(run_dir / "home", root_env())
    service.wait_report("loaded", "/test/window-close")
    rects = service.layout()
    Screenshot("before-close")
    # Clicked again while the window stays: a click before the engine drew the page is dropped.
    status = None
    for _ in range(6):
        if app.process.poll() is None:
            app.click_element(rects["close"])
        try:
            status = app.process.wait(timeout=5)
            break
        except subprocess.TimeoutExpired:
            pass
    if status is None:
        Screenshot("still-open")
        fail("the window is still open after the page's close button")
    if status != 0:
        fail(f"the application ended with status {status}")
    return None


def scenario_page_console(run_dir, service):
    """What the page writes to its console is not on stderr, unless QT_LOGGING_RULES asks for it."""
    home = run_dir / "home"
    app = App(home, root_env())
    service.wait_report("console", "written")
    time.sleep(2)
    status = app.stop()
    if status != 0:
        fail(f"the application ended with status {status}")
    quiet = (OUTPUT / "app.stderr").read_text()
    if "console-line" in quiet:
        fail(f"the page's console is on stderr: {quiet}")
    loads = len(service.reports("console"))
    app = App(home, {**root_env(), "QT_LOGGING_RULES": "js=true"})
    service.wait_report("console", "written", after=loads)
    logged = wait_until("the console's lines on stderr",
                        lambda: "console-line error" in app.errors() and app.errors()[len(quiet):])
    for line in ("console-line log", "console-line info", "console-line warn", "console-line error"):
        if line not in logged:
            fail(f"{line!r} is not on stderr with QT_LOGGING_RULES=js=true: {logged}")
    return app


def main():
    # Stopped from outside (ctest, .ci/run): end this run's applications and service first.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # What the applications of this run print, and only of this run.
    (OUTPUT / "app.stderr").unlink(missing_ok=True)
    with tempfile.TemporaryDirectory() as temp:
        run_dir = Path(temp)
        redirects = {"loading-bar": "/test/loading-clicks?seconds=45", "fullscreen": "/test/fullscreen",
                     "permission-allow": "/test/permissions", "permission-deny": "/test/permissions",
                     "browser-window": "/test/browser-window", "popup-sign-in": "/test/popup-signin?cross=1",
                     "popup-window": "/test/popup-confirm", "download": "/test/download-bar",
                     "not-responding": "/test/hang?after=500", "prompt-on-crash": "/test/permissions",
                     "quit-over-card": "/test/dialogs",
                     "accessibility": "/test/accessibility",
                     "file-chooser": "/test/files", "page-closes-window": "/test/window-close",
                     "page-console": "/test/console"}
        service = Service(run_dir, redirects.get(SCENARIO))
        try:
            scenarios = {
                "start": scenario_start,
                "loading-bar": scenario_loading_bar,
                "fullscreen": scenario_fullscreen,
                "permission-allow": lambda r, s: scenario_permission(r, s, "allow"),
                "permission-deny": lambda r, s: scenario_permission(r, s, "deny"),
                "startup-failure": scenario_startup_failure,
                "exit-and-resume": scenario_exit_and_resume,
                "window-memory": scenario_window_memory,
                "second-start": scenario_second_start,
                "damaged-settings": scenario_damaged_settings,
                "browser-window": scenario_browser_window,
                "popup-sign-in": scenario_popup_sign_in,
                "popup-window": scenario_popup_window,
                "download": scenario_download,
                "recovery": scenario_recovery,
                "prompt-on-crash": scenario_prompt_on_crash,
                "not-responding": scenario_not_responding,
                "untrusted-certificate": scenario_untrusted_certificate,
                "tray-close": scenario_tray_close,
                "quit-over-card": scenario_quit_over_card,
                "sign-in-start": scenario_sign_in_start,
                "background": scenario_background,
                "background-without-tray": scenario_background_without_tray,
                "accessibility": scenario_accessibility,
                "file-chooser": scenario_file_chooser,
                "page-closes-window": scenario_page_closes_window,
                "page-console": scenario_page_console,
            }
            # A scenario that ended the application itself returns None.
            app = scenarios[SCENARIO](run_dir, service)
            status = app.stop() if app else 0
            if status != 0:
                fail(f"the application ended with status {status}")
            print(f"PASS: {SCENARIO} (screenshots in {OUTPUT})")
        finally:
            end_all()
            (OUTPUT / "requests.log").write_text("\n".join(service.requests()) + "\n")
            service.stop()


if __name__ == "__main__":
    main()
