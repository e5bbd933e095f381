#!/usr/bin/env python3
"""The application against hostile pages: what they cost and whether the user can get away.

Usage: bench/hostile_pages.py BUILD_DIR [--runs N]

For each page below, BUILD_DIR/app/service-window is started against the local service (on the
port the build was made for, SERVICE_HOST=localhost:PORT), whose /user/login redirects to the page.
The page waits 6 s after its load event before it starts, so the memory of the process tree is read
once the ordinary page has settled ("before"), and again once the page's attack is over and the user
has got rid of it ("after"). Then the window is closed as a user closes it (wmctrl) and the time
until the process has ended is measured. A second run of each page closes the window in the middle
of the attack instead.

  permission-storm  50 notification and 50 location requests on load, each asked again when refused;
                    the user presses Escape at each prompt. Counted: prompts seen (screenshots of the
                    window: a dialog card present), whether every request settled
  alert-loop        an alert again as soon as the last one closes; the user presses Enter twice and
                    then takes "Don't show more dialogs from this page" (Shift+Tab, Enter)
  many-windows      200 window.open() calls on load; counted: how many the page got

Memory is PSS of the whole tree (/proc/PID/smaps_rollup) and its anonymous part; other engine
programs running at the same time lower PSS (shared pages are split), not the anonymous part.
Everything runs on one private Xvfb + openbox (scripts/with-display.sh); as root, the app gets
QTWEBENGINE_DISABLE_SANDBOX=1 in its own environment only.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import startup  # noqa: E402  (its process-tree and memory helpers)

UNDER_DISPLAY = "HOSTILE_BENCH_UNDER_DISPLAY"
ATTACK_DELAY_MS = 6000


def wait_until(what, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    startup.fail(f"timed out waiting for {what}")


def window_of(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def key(window, *keys):
    subprocess.run(["xdotool", "key", "--window", window, *keys], check=True)


def dialog_shown(window):
    """Whether the window shows a dialog: the barrier darkens its top left corner."""
    shot = subprocess.run(["import", "-window", window, "-crop", "8x8+2+60", "-depth", "8", "rgb:-"],
                          capture_output=True).stdout
    return bool(shot) and max(shot) < 200


def report_values(service, name):
    return service.reports(name)


class Run:
    def __init__(self, build, work, port, page):
        self.work = work
        self.service = startup.local_service.start(work / "service", port=port,
                                                   login_redirect=f"/test/{page}?after={ATTACK_DELAY_MS}")
        env = {**os.environ, "HOME": str(self.service.home)}
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.stderr = open(work / f"{page}.stderr", "w")
        self.app = subprocess.Popen([str(build / "app" / "service-window")], env=env, stderr=self.stderr,
                                    start_new_session=True)
        wait_until("the window", lambda: window_of(self.app.pid), 30)
        wait_until("the page's load", lambda: any(v.startswith("/test/") for v in self.service.reports("loaded")), 30)
        time.sleep(2)
        self.before = startup.tree_pss_mib(self.app.pid)
        self.started = time.monotonic()

    @property
    def window(self):
        # Looked up anew each time, should the native window it showed first be replaced.
        return window_of(self.app.pid)

    def attack_started(self, name):
        wait_until(f"the page's {name} report", lambda: self.service.reports(name), ATTACK_DELAY_MS / 1000 + 20)

    def close(self):
        """Closes the window as a user does; seconds until the process has ended."""
        begin = time.monotonic()
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True)
        try:
            self.app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            startup.kill_tree(self.app)
            return None
        return time.monotonic() - begin

    def end(self):
        if self.app.poll() is None:
            startup.kill_tree(self.app)
        self.stderr.close()
        self.service.stop()


def permission_storm(run):
    run.attack_started("storm")
    prompts = 0
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < 3:
        if dialog_shown(run.window):
            prompts += 1
            key(run.window, "Escape")
            quiet_since = time.monotonic()
            time.sleep(0.3)
        time.sleep(0.1)
    asked = [int(v) for v in run.service.reports("asked")]
    settled = [int(v) for v in run.service.reports("settled")]
    return {"prompts": prompts, "asked": max(asked, default=0), "settled": max(settled, default=0)}


def alert_loop(run):
    run.attack_started("alerts")
    for answer in (["Return"], ["Return"], ["shift+Tab", "Return"]):
        wait_until("an alert", lambda: dialog_shown(run.window), 10)
        time.sleep(0.7)  # the dialog's buttons take no press at first
        key(run.window, *answer)
        time.sleep(0.3)
    time.sleep(2)
    return {"dialogs left": int(dialog_shown(run.window)), "alerts": max(map(int, run.service.reports("alerts")))}


def many_windows(run):
    run.attack_started("opened")
    time.sleep(2)
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(run.app.pid)],
                             capture_output=True, text=True).stdout.split()
    return {"opened": int(run.service.reports("opened")[-1]), "windows": len(windows)}


PAGES = {"permission-storm": permission_storm, "alert-loop": alert_loop, "many-windows": many_windows}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="the build directory")
    parser.add_argument("--runs", type=int, default=3, help="runs of each page and way of closing (3)")
    args = parser.parse_args()
    build = args.build.resolve()
    port = startup.service_port(build)
    if os.environ.get(UNDER_DISPLAY) != "1":
        os.environ[UNDER_DISPLAY] = "1"
        command = [str(HERE.parent / "scripts" / "with-display.sh"), sys.executable, str(Path(__file__).resolve()),
                   *sys.argv[1:]]
        os.execv(command[0], command)

    work = Path(tempfile.mkdtemp(prefix="hostile-pages."))
    rows = []
    try:
        for page, attack in PAGES.items():
            for closing in ("after", "during"):
                for _ in range(args.runs):
                    run = Run(build, work, port, page)
                    try:
                        if closing == "during":
                            run.attack_started({"permission-storm": "storm", "alert-loop": "alerts",
                                                "many-windows": "opened"}[page])
                            time.sleep(1)
                            rows.append((page, closing, {}, run.before, None, run.close()))
                        else:
                            figures = attack(run)
                            time.sleep(2)
                            after = startup.tree_pss_mib(run.app.pid)
                            rows.append((page, closing, figures, run.before, after, run.close()))
                    finally:
                        run.end()
                    print(page, closing, rows[-1][2:], flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("\n| page | closed | what happened | PSS before → after (MiB) | anonymous before → after (MiB) | close took (s) |")
    print("|---|---|---|---|---|---|")
    for page in PAGES:
        for closing in ("after", "during"):
            mine = [row for row in rows if row[0] == page and row[1] == closing]
            closes = [row[5] for row in mine]
            took = "did not end" if None in closes else f"{statistics.median(closes):.2f} (max {max(closes):.2f})"
            figures = "; ".join(f"{key} {value}" for key, value in mine[-1][2].items()) or "-"
            befores = [row[3] for row in mine]
            if closing == "after":
                afters = [row[4] for row in mine]
                pss = f"{statistics.median(b[0] for b in befores):.1f} → {statistics.median(a[0] for a in afters):.1f}"
                anon = f"{statistics.median(b[1] for b in befores):.1f} → {statistics.median(a[1] for a in afters):.1f}"
            else:
                pss = anon = "-"
            print(f"| {page} | {closing} the attack | {figures} | {pss} | {anon} | {took} |")


if __name__ == "__main__":
    main()
