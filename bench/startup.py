#!/usr/bin/env python3
"""Start-up time, memory and idle cost of the application, measured against the engine's floor.

Usage: bench/startup.py BUILD_DIR [--runs N] [--idle-seconds S] [--app PATH] [--no-tray]

Compares BUILD_DIR/app/service-window (the app) with BUILD_DIR/bench/engine-floor (the floor: one
QWebEngineView, nothing else) on the same page of the local service, which must be free to listen on
the port the app was built for (SERVICE_HOST=localhost:PORT in BUILD_DIR). Everything runs on one private Xvfb + openbox
(scripts/with-display.sh, which gives it a session bus of its own), with a system tray (trayer's, as a
desktop's panel has; --no-tray for none), so the app starts as a user's does, its icon in the tray. After one warm-up run of each, the two programs alternate, N runs each,
every run with a fresh HOME that holds only the NSS database trusting the service, so no profile or
cache carries over; each is ended as a user would (SIGTERM) and started a second time on the profile
it left. Per run it measures:

  load     spawn to the page's load event, as the service's request log sees it, and the CPU time
           the process tree used until then (much less disturbed by other work than the clock);
           of it, spawn to the service's receipt of the page's request (the engine's start)
  warm     the same, and PSS, for the second start on the same profile (cookies, cache on disk)
  PSS      proportional set size of the whole process tree one second after the load event (and
           its anonymous part), and again at the end of the idle window
  idle     CPU time of the tree over S seconds after the first PSS reading
  loading  CPU time of the tree over S seconds while a page keeps loading (loading bar shown); for
           these runs the service redirects /user/login to /test/slow

It also reports how much CPU other programs used during the runs, and whether other processes
mapped the engine's library (which lowers PSS): both skew the figures, so run it on an idle machine.

Run as root, both programs get QTWEBENGINE_DISABLE_SANDBOX=1 (the engine cannot sandbox as root);
this script sets it in their environment only, and says so.
"""

import argparse
import ctypes
import datetime
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "service"))
import local_service  # noqa: E402

LOADED_LINE = "GET /report?loaded=%2Fuser%2Flogin"
REQUEST_LINE = "GET /user/login"
SLOW_LINE = "GET /test/slow?"
SETTLE_SECONDS = 1.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
UNDER_DISPLAY = "STARTUP_BENCH_UNDER_DISPLAY"


def fail(message, output=None):
    if output:
        lines = Path(output).read_text(errors="replace").splitlines()[-20:]
        message += "; its last output:\n" + "\n".join("  " + line for line in lines)
    sys.exit(f"{Path(sys.argv[0]).name}: {message}")


class RequestLog:
    """Follows the service's log; inotify wakes us as a line is written, so timestamps are tight."""

    IN_MODIFY = 0x2

    def __init__(self, path):
        self.path = path
        path.touch()
        self.file = open(path, "rb", buffering=0)
        self.file.seek(0, os.SEEK_END)
        self.pending = b""
        self.inotify = -1
        try:
            libc = ctypes.CDLL(None, use_errno=True)
            fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
            if fd >= 0 and libc.inotify_add_watch(fd, str(path).encode(), self.IN_MODIFY) >= 0:
                self.inotify = fd
        except (OSError, AttributeError):
            pass

    def skip_to_end(self):
        self.file.seek(0, os.SEEK_END)
        self.pending = b""

    def lines(self):
        data = self.file.read()
        if not data:
            return []
        self.pending += data
        *complete, self.pending = self.pending.split(b"\n")
        return [line.decode(errors="replace") for line in complete]

    def wait_for(self, prefix, timeout, process, marks=None):
        """Monotonic time at which a line starting with `prefix` appeared, or None.

        `marks` maps other prefixes to None; each gets the time its first line appeared on the way."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.lines():
                for mark, seen in (marks or {}).items():
                    if seen is None and line.startswith(mark):
                        marks[mark] = time.monotonic()
                if line.startswith(prefix):
                    return time.monotonic()
            if process.poll() is not None or time.monotonic() > deadline:
                return None
            if self.inotify >= 0:
                if select.select([self.inotify], [], [], 0.1)[0]:
                    os.read(self.inotify, 4096)
            else:
                time.sleep(0.002)


def read_stat(pid):
    """(ppid, own CPU seconds, reaped children's CPU seconds) of a process, or None when gone."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    # The command name may hold spaces and parentheses: fields start after the last ')'.
    fields = stat[stat.rindex(")") + 2 :].split()
    own = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime stime, exited threads included
    children = (int(fields[13]) + int(fields[14])) / CLOCK_TICKS  # cutime cstime
    return int(fields[1]), own, children


def thread_runtimes(pid):
    """Nanosecond CPU time of each live thread of a process (schedstat), {} when unavailable."""
    runtimes = {}
    try:
        for task in os.scandir(f"/proc/{pid}/task"):
            try:
                runtimes[task.name] = int(Path(task.path, "schedstat").read_text().split()[0]) / 1e9
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        pass
    return runtimes


def process_tree(root):
    """The root and all its live descendants: {pid: (own CPU s, reaped children's CPU s)}."""
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read_stat(int(entry))
            if stat:
                stats[int(entry)] = stat
    if root not in stats:
        return {}
    children = {}
    for pid, (ppid, _, _) in stats.items():
        children.setdefault(ppid, []).append(pid)
    tree, todo = {}, [root]
    while todo:
        pid = todo.pop()
        tree[pid] = stats[pid][1:]
        todo.extend(children.get(pid, []))
    return tree


def cpu_snapshot(root):
    return {pid: (own, reaped, thread_runtimes(pid)) for pid, (own, reaped) in process_tree(root).items()}


def cpu_seconds_between(before, after):
    """CPU time the tree used between two snapshots.

    /proc/PID/stat counts in 10 ms ticks, too coarse for an idle process; the threads' nanosecond
    counters are used where they tell the whole story: no thread ended and no child was reaped.
    Elsewhere the ticks count, which include ended threads and, through cutime, reaped helpers.
    """
    total = 0.0
    for pid, (own, reaped, threads) in after.items():
        own0, reaped0, threads0 = before.get(pid, (0.0, 0.0, {}))
        ticks = own + reaped - own0 - reaped0
        if threads and threads0.keys() <= threads.keys() and reaped == reaped0:
            precise = sum(threads.values()) - sum(threads0.values())
            # A thread that started and ended in between is in neither reading but in the ticks,
            # which may each be up to two ticks short of the time they stand for.
            total += max(precise, ticks - 2 / CLOCK_TICKS)
        else:
            total += ticks
    return total


def busy_seconds():
    """CPU time the whole machine has spent busy since boot."""
    fields = [int(value) for value in Path("/proc/stat").read_text().split("\n", 1)[0].split()[1:9]]
    user, nice, system, _idle, _iowait, irq, softirq, steal = fields
    return (user + nice + system + irq + softirq + steal) / CLOCK_TICKS


def tree_cpu_seconds(root):
    return sum(own + reaped for own, reaped in process_tree(root).values())


def tree_pss_mib(root):
    """PSS of the tree and its anonymous part, in MiB."""
    totals = {"Pss": 0, "Pss_Anon": 0}
    for pid in process_tree(root):
        try:
            rollup = Path(f"/proc/{pid}/smaps_rollup").read_text()
        except OSError:
            continue
        for field in totals:
            match = re.search(rf"^{field}:\s+(\d+) kB", rollup, re.MULTILINE)
            if match:
                totals[field] += int(match.group(1))
    return totals["Pss"] / 1024, totals["Pss_Anon"] / 1024


def foreign_engine_users(root):
    """Processes outside the tree that map the engine's library. PSS splits shared pages among all
    the processes that map them, so these make the tree's PSS look smaller."""
    ours = set(process_tree(root))
    count = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in ours and int(entry) != os.getpid():
            try:
                if "libQt6WebEngineCore" in Path(f"/proc/{entry}/maps").read_text():
                    count += 1
            except OSError:
                pass
    return count


def kill_tree(process):
    pids = set(process_tree(process.pid))
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    # A helper that left the process group still goes.
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait()
    deadline = time.monotonic() + 10
    while any(Path(f"/proc/{pid}").exists() and read_stat(pid) for pid in pids):
        if time.monotonic() > deadline:
            break
        time.sleep(0.05)


def window_size(pid):
    """Width and height of the largest visible window of a process, or None."""
    try:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True, timeout=10).stdout.split()
    except (OSError, subprocess.TimeoutExpired):
        return None
    best = None
    for window in ids:
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        width = re.search(r"Width: (\d+)", info)
        height = re.search(r"Height: (\d+)", info)
        if width and height:
            size = (int(width.group(1)), int(height.group(1)))
            if not best or size[0] * size[1] > best[0] * best[1]:
                best = size
    return best


def run_under_display(script):
    """Runs `script` again on one private Xvfb + openbox for the whole measurement, unless it already
    runs there."""
    if os.environ.get(UNDER_DISPLAY) != "1":
        os.environ[UNDER_DISPLAY] = "1"
        command = [str(ROOT / "scripts" / "with-display.sh"), sys.executable,
                   str(Path(script).resolve()), *sys.argv[1:]]
        os.execv(command[0], command)


def start_tray():
    """A system tray along the top of the screen, which the app's icon goes into; ended with the
    display."""
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                             "120", "--height", "32", "--SetDockType", "true"], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(tray.pid)],
                             capture_output=True, text=True).stdout.split():
        if tray.poll() is not None or time.monotonic() > deadline:
            fail("the system tray (trayer) did not start")
        time.sleep(0.2)
    return tray


def service_port(build):
    """The port of the local service that the app in `build` presents."""
    cache = build / "CMakeCache.txt"
    match = re.search(r"^SERVICE_HOST:STRING=localhost:(\d+)$", cache.read_text() if cache.exists() else "", re.M)
    if not match:
        fail(f"{build} is not a build for the local service (configure with -DSERVICE_HOST=localhost:PORT)")
    return int(match.group(1))


class Bench:
    def __init__(self, port, work, idle_seconds):
        self.port = port
        self.work = work
        self.idle_seconds = idle_seconds
        self.cert_dir = work / "cert"
        self.service = None
        self.log = None
        self.runs = 0
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            self.env.pop(name, None)
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"

    def start_service(self, login_redirect=None):
        """(Re)starts the service; its certificate and request log stay in cert_dir across restarts."""
        self.stop_service()
        try:
            self.service = local_service.start(self.cert_dir, port=self.port, login_redirect=login_redirect)
        except RuntimeError as error:
            fail(f"the local service did not start on port {self.port} (is the port in use?): {error}")
        if self.log is None:
            self.log = RequestLog(self.service.log)

    def stop_service(self):
        if self.service:
            self.service.stop()
            self.service = None

    def run(self, command, wait_line, mode, home=None):
        """One run of `command`; returns its figures.

        Modes: "idle" (a first start in a fresh HOME; it ends as a user's run does, with SIGTERM, and
        leaves its HOME for a warm start, in figures["home"]), "warm" (a second start in the HOME
        given: the profile, cookies and cache the first left), "loading" (a fresh HOME, the CPU
        while a page keeps loading).
        """
        self.runs += 1
        if home is None:
            home = self.work / f"home-{self.runs}"
            shutil.copytree(self.cert_dir / "home" / ".pki", home / ".pki")
            runtime = home / "runtime"
            runtime.mkdir(mode=0o700)
        env = dict(self.env, HOME=str(home), XDG_RUNTIME_DIR=str(home / "runtime"))
        output = open(self.work / f"run-{self.runs}.out", "wb")
        self.log.skip_to_end()
        # Everything this benchmark runs descends from its display script (or its shell): the rest
        # of the machine's busy time is other work, which skews the figures.
        ours = os.getppid()
        busy_before, ours_before = busy_seconds(), tree_cpu_seconds(ours)
        started = time.monotonic()
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        output.close()
        keep_home = mode == "idle"
        try:
            marks = {REQUEST_LINE: None}
            seen = self.log.wait_for(wait_line, 60, process, marks)
            if seen is None:
                fail(f"{Path(command[0]).name} never reached '{wait_line}'", output.name)
            # CPU time is much less disturbed by other work on the machine than the wall clock.
            figures = {"load": seen - started, "load_cpu": tree_cpu_seconds(process.pid)}
            # Where the time goes: the engine's start up to the page's request, and the page after it.
            if marks[REQUEST_LINE] is not None:
                figures["request"] = marks[REQUEST_LINE] - started
            time.sleep(SETTLE_SECONDS)
            if mode != "loading":
                figures["pss"], figures["pss_anon"] = tree_pss_mib(process.pid)
                figures["foreign"] = foreign_engine_users(process.pid)
                figures["processes"] = len(process_tree(process.pid))
            if mode != "warm":
                before = cpu_snapshot(process.pid)
                window_start = time.monotonic()
                time.sleep(self.idle_seconds)
                after = cpu_snapshot(process.pid)
                window = time.monotonic() - window_start
                if process.poll() is not None:
                    fail(f"{Path(command[0]).name} exited during the measurement", output.name)
                figures[mode] = cpu_seconds_between(before, after) / window * 100
            others = busy_seconds() - busy_before - (tree_cpu_seconds(ours) - ours_before)
            figures["others"] = max(0.0, others) / (time.monotonic() - started) * 100
            if mode == "idle":
                figures["pss_end"] = tree_pss_mib(process.pid)[0]
                figures["foreign"] = max(figures["foreign"], foreign_engine_users(process.pid))
            figures["size"] = window_size(process.pid)
            if keep_home:
                # As a user ends it, so the profile is written out for the warm start.
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    pass
                figures["home"] = home
        finally:
            kill_tree(process)
            if not keep_home:
                shutil.rmtree(home, ignore_errors=True)
        if mode == "loading" and any("loaded=%2Ftest%2Fslow" in line for line in self.log.lines()):
            fail("the slow page finished loading inside the measurement window")
        if mode == "warm":
            figures = {f"warm_{key}" if key in ("load", "load_cpu", "request", "pss", "pss_anon") else key: value
                       for key, value in figures.items()}
        time.sleep(0.5)  # let the X server and the window manager settle
        return figures


def machine():
    cpu = "unknown"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    mem_kib = int(re.search(r"MemTotal:\s+(\d+)", Path("/proc/meminfo").read_text()).group(1))
    qt = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libqt6webenginecore6"],
                        capture_output=True, text=True).stdout.strip() or "unknown"
    return {
        "cores": len(os.sched_getaffinity(0)),
        "cpu": cpu,
        "ram": f"{mem_kib / 1024 / 1024:.1f} GiB",
        "qt": qt,
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


METRICS = [
    ("load", "time to loaded page", "s", "{:.3f}"),
    ("request", "of which: to the service's receipt of the page's request", "s", "{:.3f}"),
    ("load_cpu", "CPU time of the process tree to loaded page", "s", "{:.3f}"),
    ("warm_load", "time to loaded page, second start on the same profile", "s", "{:.3f}"),
    ("warm_request", "of which: to the service's receipt of the page's request, second start", "s", "{:.3f}"),
    ("warm_load_cpu", "CPU time to loaded page, second start", "s", "{:.3f}"),
    ("pss", "PSS of the process tree 1 s after load", "MiB", "{:.1f}"),
    ("pss_anon", "anonymous part of that PSS", "MiB", "{:.1f}"),
    ("pss_end", "PSS of the process tree after the idle window", "MiB", "{:.1f}"),
    ("warm_pss", "PSS of the process tree 1 s after load, second start", "MiB", "{:.1f}"),
    ("idle", "CPU while idle", "% of one core", "{:.2f}"),
    ("loading", "CPU while a page keeps loading", "% of one core", "{:.2f}"),
]


def summarize(results):
    rows = []
    for key, title, unit, form in METRICS:
        app = [r[key] for r in results["app"] if key in r]
        floor = [r[key] for r in results["floor"] if key in r]
        app_median, floor_median = statistics.median(app), statistics.median(floor)
        ratio = app_median / floor_median if floor_median else float("inf")
        rows.append((title, unit, form, app_median, min(app), max(app), floor_median, min(floor),
                     max(floor), ratio))
    return rows


def report(rows, info, args, size):
    def figure(form, median, low, high):
        return f"{form.format(median)} ({form.format(low)}-{form.format(high)})"

    setting = (f"Machine: {info['cores']} cores, {info['cpu']}, {info['ram']} RAM; "
               f"Qt WebEngine {info['qt']}; Xvfb, window {size}, {'no tray' if args.no_tray else 'a tray'}. Date: {info['date']}. "
               f"N = {args.runs} runs of each program after one warm-up each, "
               f"CPU windows of {args.idle_seconds:g} s.")
    print()
    print(setting)
    for title, unit, form, am, alo, ahi, fm, flo, fhi, ratio in rows:
        print(f"  {title} [{unit}]: app {figure(form, am, alo, ahi)}, floor {figure(form, fm, flo, fhi)}, "
              f"app/floor {ratio:.2f}")
    print()
    print(setting + " Median (min-max).")
    print()
    print("| metric | app | floor | app / floor (medians) |")
    print("|---|---|---|---|")
    for title, unit, form, am, alo, ahi, fm, flo, fhi, ratio in rows:
        print(f"| {title} ({unit}) | {figure(form, am, alo, ahi)} | {figure(form, fm, flo, fhi)} "
              f"| {ratio:.2f} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="the build directory")
    parser.add_argument("--runs", type=int, default=10, help="measured runs of each program (10)")
    parser.add_argument("--idle-seconds", type=float, default=5, help="length of each CPU window (5)")
    parser.add_argument("--app", type=Path, help="another build of the app to measure, made for the same port "
                        "(BUILD_DIR/app/service-window)")
    parser.add_argument("--no-tray", action="store_true", help="no system tray on the display")
    args = parser.parse_args()
    if args.runs < 1 or args.idle_seconds <= 0:
        fail("--runs and --idle-seconds must be positive")
    build = args.build.resolve()
    app = args.app.resolve() if args.app else build / "app" / "service-window"
    floor = build / "bench" / "engine-floor"
    port = service_port(build)
    for program in (app, floor):
        if not os.access(program, os.X_OK):
            fail(f"{program} not found; build the project first")

    run_under_display(__file__)
    tray = None if args.no_tray else start_tray()

    if os.geteuid() == 0:
        print("Running as root: the browser engine's sandbox cannot run as root, so it is turned off for "
              "both programs in this benchmark only (QTWEBENGINE_DISABLE_SANDBOX=1).")
    load_at_start = f"{os.getloadavg()[0]:.2f}"
    work = Path(tempfile.mkdtemp(prefix="startup-bench-"))
    bench = Bench(port, work, args.idle_seconds)
    started = time.monotonic()
    try:
        results = {"app": [], "floor": []}

        def progress(name, figures):
            shown = ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}"
                              for k, v in figures.items() if k != "size")
            print(f"  {name:5} {shown}", flush=True)

        bench.start_service()
        print(f"Warm-up, then {args.runs} runs each, alternating (idle):", flush=True)
        # The app's window size sets the floor's, so both draw the same area.
        warm = bench.run([str(app)], LOADED_LINE, "idle")
        shutil.rmtree(warm["home"], ignore_errors=True)
        size = warm["size"]
        floor_command = [str(floor), bench.service.url("/user/login")]
        floor_command += [str(size[0]), str(size[1])] if size else []
        warm_floor = bench.run(floor_command, LOADED_LINE, "idle")
        shutil.rmtree(warm_floor["home"], ignore_errors=True)
        if not size or warm_floor["size"] != size:
            print(f"warning: the windows differ: app {size}, floor {warm_floor['size']}", flush=True)
        size_text = f"{size[0]}x{size[1]}" if size else "of unknown size"
        for _ in range(args.runs):
            for name, command in (("app", [str(app)]), ("floor", floor_command)):
                figures = bench.run(command, LOADED_LINE, "idle")
                home = figures.pop("home")
                # The second start, on the profile the first one left.
                second = bench.run(command, LOADED_LINE, "warm", home)
                figures.update(second, others=max(figures["others"], second["others"]))
                shutil.rmtree(home, ignore_errors=True)
                results[name].append(figures)
                progress(name, figures)

        slow_seconds = min(600, int(SETTLE_SECONDS + args.idle_seconds) + 30)
        bench.start_service(login_redirect=f"/test/slow?seconds={slow_seconds}")
        print(f"{args.runs} runs each, alternating, /user/login redirected to /test/slow (loading):",
              flush=True)
        for _ in range(args.runs):
            for name, command in (("app", [str(app)]), ("floor", floor_command)):
                figures = bench.run(command, SLOW_LINE, "loading")
                # The time to the slow page's request, not to a loaded page.
                for key in ("load", "load_cpu", "request"):
                    figures.pop(key, None)
                results[name].append(figures)
                progress(name, figures)
    finally:
        bench.stop_service()
        if tray:
            tray.terminate()
        shutil.rmtree(work, ignore_errors=True)

    report(summarize(results), machine(), args, size_text)
    others = [figures["others"] for runs in results.values() for figures in runs]
    print(f"\nCPU used by other programs during the runs: median {statistics.median(others):.1f} %, "
          f"at most {max(others):.1f} % of one core.")
    if max(others) > 10:
        print("Warning: other work ran on the machine during the benchmark; the figures are skewed. "
              "Run it again on an idle machine.")
    shared = sum(1 for runs in results.values() for figures in runs if figures.get("foreign"))
    if shared:
        print(f"\nWarning: in {shared} runs other processes mapped the engine's library, which lowers "
              "the PSS figures (its pages are shared with them); the anonymous part is not affected.")
    # Other work on the machine skews every figure: the load average tells whether there was any.
    print(f"\n(The benchmark took {time.monotonic() - started:.0f} s; load average at its start "
          f"{load_at_start}, at its end {os.getloadavg()[0]:.2f}.)")


if __name__ == "__main__":
    main()
