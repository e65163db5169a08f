#!/usr/bin/env python3
"""Soak run of one build of the viewer against the virtual board.

The board sends a triangle wave (0 to 255 and back, 510 samples a period) at
ten times the 1843200-baud line rate. Every few seconds the run does what a
user does: changes the plot mode, pauses and goes on, disconnects and
connects again, sets the trigger, and restarts the board (a new
pseudo-terminal behind the same port path). Every sample period it records
the viewer's resident memory, its descriptors (Linux) or handles (Windows)
and its CPU load. At the end it sets "Oszilloskop" with the trigger at 128
and checks that the sweep on screen is exact, pixel for pixel, and that the
viewer still answers; then it prints the curve as a table.

Run by scripts/soak.sh, which builds the programs and sets up the display
(and Wine); see there.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

VIEW_WIDTH, VIEW_HEIGHT = 1000, 256
BAR_TOP = 256
TITLE = "Kurvomat - 1.0.0.1"
PERIOD = 510
TRIGGER = 128
WHITE, GRID, TRACE = (255, 255, 255), (0xBB, 0xBB, 0xBB), (0, 0, 255)
# Control numbers and, for the Linux viewer, their place on the status bar:
# (x, width), all 18 pixels high at 3 below its top.
PORT, BAUD, MODE, TRIGGER_BOX, CONNECT, PAUSE = 6, 7, 8, 9, 10, 11
PLACES = {PORT: (480, 70), BAUD: (560, 70), CONNECT: (640, 70), MODE: (720, 110),
          TRIGGER_BOX: (840, 50), PAUSE: (900, 50)}
MODES = ["Oszilloskop", "schneller Plot", "Plot (0.01s)", "Plot (0.1s)", "Plot (0.5s)",
         "Plot (1.0s)", "Plot (2.0s)", "Plot (5.0s)"]


def log(text):
    print(time.strftime("%H:%M:%S ") + text, flush=True)


def run(command, timeout=30):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL, timeout=timeout).stdout.decode(errors="replace")


def triangle(n):
    n %= PERIOD
    return n if n <= 255 else PERIOD - n


def expected_sweep():
    """Values of the sweep's columns: the trigger sample (128, the next one
    larger) starts it and the sample after it is drawn at column 0."""
    return [triangle(TRIGGER + 1 + x) for x in range(VIEW_WIDTH)]


def sweep_fault(pixels):
    """Why the picture (rows of (r, g, b), 1000 x 256) is not the exact sweep
    of the triangle; empty when it is."""
    if len(pixels) != VIEW_WIDTH * VIEW_HEIGHT:
        return "no picture"
    values = expected_sweep()
    wrong = 0
    first = None
    for x in range(VIEW_WIDTH):
        for y in range(VIEW_HEIGHT):
            p = pixels[y * VIEW_WIDTH + x]
            if y == 255 - values[x]:
                want = TRACE
            elif x == 0 and p == TRACE:
                # The line from the last sample of the sweep before, cut
                # off at the left edge.
                continue
            elif x % 50 == 0 or y % 32 == 0:
                want = GRID
            else:
                want = WHITE
            if p != want:
                wrong += 1
                if first is None:
                    first = "pixel (%d, %d) is %s, not %s" % (x, y, p, want)
    return "" if wrong == 0 else "%d pixels differ, first %s" % (wrong, first)


def differences(a, b):
    if len(a) != len(b):
        return max(len(a), len(b))
    return sum(1 for p, q in zip(a, b) if p != q)


def rgb_rows(raw):
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


class Board:
    """The virtual board behind a fixed path: a link to its pseudo-terminal,
    set anew at every start."""

    def __init__(self, program, work, rate):
        self.program, self.work, self.rate = program, work, rate
        self.path = os.path.join(work, "port")
        self.wave = os.path.join(work, "triangle.bin")
        with open(self.wave, "wb") as f:
            f.write(bytes(triangle(n) for n in range(PERIOD)))
        self.process = None
        self.starts = 0
        self.sent = self.dropped = 0

    def start(self):
        self.starts += 1
        logfile = os.path.join(self.work, "board-%d.log" % self.starts)
        self.log = logfile
        self.process = subprocess.Popen(
            [self.program, "--file", self.wave, "--baud", str(self.rate)],
            stdout=open(logfile, "w"), stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        for _ in range(200):
            for line in open(logfile):
                if line.startswith("kurvomat-board: port "):
                    terminal = line.split()[-1]
                    temporary = self.path + ".new"
                    if os.path.lexists(temporary):
                        os.unlink(temporary)
                    os.symlink(terminal, temporary)
                    os.replace(temporary, self.path)
                    return
            time.sleep(0.05)
        raise RuntimeError("the board did not start: " + open(logfile).read())

    def stop(self):
        if self.process is None:
            return
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for line in open(self.log):
            if line.startswith("kurvomat-board: stopped after"):
                words = line.replace("(", " ").split()
                self.sent += int(words[3])
                self.dropped += int(words[6])
        self.process = None

    def reader_connected(self):
        text = open(self.log).read()
        return text.rfind("reader connected") > text.rfind("reader gone")


class LinuxViewer:
    """The native viewer, driven with xdotool, its screen read with import."""

    name = "Linux"

    def __init__(self, program, work):
        # --defaults: the settings a user keeps are neither read nor written.
        self.process = subprocess.Popen([program, "--defaults"],
                                        stdout=open(os.path.join(work, "viewer.log"), "w"),
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        found = run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                     "^Kurvomat - 1\\.0\\.0\\.1$"], timeout=40).split()
        if not found:
            raise RuntimeError("no window of the viewer")
        self.window = found[0]
        self.pid = self.process.pid
        time.sleep(0.5)
        run(["xdotool", "mousemove", "--window", self.window, "500", "120"])
        self.up_looks = {c: self.look(c) for c in (CONNECT, PAUSE)}
        self.down_looks = {}

    def point(self, control):
        x, width = PLACES[control]
        return x + width // 2, BAR_TOP + 3 + 9

    def click(self, control):
        x, y = self.point(control)
        run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1",
             "mousemove", "--window", self.window, "500", "120"])

    def set_text(self, control, text):
        x, y = self.point(control)
        run(["xdotool", "mousemove", "--window", self.window, str(x - 10), str(y), "click", "1",
             "key", "--clearmodifiers", "ctrl+a", "BackSpace", "type", "--delay", "20", text])
        run(["xdotool", "mousemove", "--window", self.window, "500", "120"])

    def pick_mode(self, index):
        # The list opens on a click; Home and Down move to the item, Return takes it.
        x, y = self.point(MODE)
        run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"])
        time.sleep(0.3)
        keys = ["Up"] * len(MODES) + ["Down"] * index + ["Return"]
        run(["xdotool", "key", "--delay", "30"] + keys)
        run(["xdotool", "mousemove", "--window", self.window, "500", "120"])

    def look(self, control):
        x, width = PLACES[control]
        return self.grab(x, BAR_TOP + 3, width, 18)

    def learn_down(self, control):
        """Keeps how the button looks while down (now)."""
        self.down_looks[control] = self.look(control)

    def button_is_down(self, control):
        # A pressed toggle is drawn sunken: nearer to its look while down
        # than to its look at start-up, whatever the focus frame adds.
        now = self.look(control)
        up = differences(now, self.up_looks[control])
        if control in self.down_looks:
            return differences(now, self.down_looks[control]) < up
        return up > 150

    def grab(self, x, y, width, height):
        raw = subprocess.run(["import", "-window", self.window, "-crop",
                              "%dx%d+%d+%d" % (width, height, x, y), "+repage", "-depth", "8", "rgb:-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return rgb_rows(raw)

    def view(self):
        return self.grab(0, 0, VIEW_WIDTH, VIEW_HEIGHT)

    def sample(self):
        with open("/proc/%d/status" % self.pid) as f:
            rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        fds = len(os.listdir("/proc/%d/fd" % self.pid))
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        return {"rss_kb": rss, "handles": fds, "cpu_s": ticks / os.sysconf("SC_CLK_TCK")}

    def responds(self):
        # The process runs and its window answers a click on the pause
        # button: down, then up again.
        self.click(PAUSE)
        time.sleep(0.5)
        during = self.button_is_down(PAUSE)
        self.click(PAUSE)
        time.sleep(0.5)
        return self.process.poll() is None and during and not self.button_is_down(PAUSE)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class WindowsViewer:
    """kurvomat.exe under Wine, driven and looked at through winremote.exe;
    the screen is read from the X display Wine draws on."""

    name = "Windows"

    def __init__(self, program, remote, work):
        self.remote = remote
        self.program = program
        self.process = subprocess.Popen(["wine", program],
                                        stdout=open(os.path.join(work, "viewer.log"), "w"),
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if not self.ask("window", wait=60).get("hwnd"):
            raise RuntimeError("no window of kurvomat.exe")
        time.sleep(1)
        # The Linux process that runs the program: its memory, CPU time and
        # descriptors.
        self.pid = self.linux_pid(program)

    def linux_pid(self, program):
        """The process that runs the program: of the processes named after it
        (Wine's loader starts more than one on the way), the largest."""
        name = os.path.basename(program).lower().encode()
        best, best_rss = None, -1
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    first = f.read().lower().split(b"\0")[0]
                with open("/proc/%s/status" % entry) as f:
                    rss = next((int(line.split()[1]) for line in f if line.startswith("VmRSS:")), 0)
            except OSError:
                continue
            if (first.endswith(b"/" + name) or first.endswith(b"\\" + name)) and rss > best_rss:
                best, best_rss = int(entry), rss
        return best

    def ask(self, *command, wait=20):
        text = run(["wine", self.remote, "--wait", str(wait)] + [str(c) for c in command],
                   timeout=wait + 30)
        answer = {}
        for line in text.splitlines():
            if "=" in line:
                key, value = line.split("=", 1)
                answer[key] = value.strip()
        return answer

    def click(self, control):
        self.ask("click", control)

    def set_text(self, control, text):
        self.ask("settext", control, text)

    def pick_mode(self, index):
        self.ask("select", MODE, index)

    def learn_down(self, control):
        pass

    def button_is_down(self, control):
        return self.ask("control", control).get("checked") == "1"

    def view(self):
        window = self.ask("window")
        x, y = int(window["client_x"]), int(window["client_y"])
        raw = subprocess.run(["import", "-window", "root", "-crop",
                              "%dx%d+%d+%d" % (VIEW_WIDTH, VIEW_HEIGHT, x, y), "+repage", "-depth", "8", "rgb:-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return rgb_rows(raw)

    def sample(self):
        answer = self.ask("process")
        result = {"handles": int(answer.get("handles", -1)),
                  "cpu_s": int(answer.get("cpu_ms", 0)) / 1000.0,
                  "rss_kb": int(answer.get("working_set", 0)) // 1024, "fds": -1}
        if self.pid and not os.path.exists("/proc/%d" % self.pid):
            self.pid = self.linux_pid(self.program)
        if self.pid:
            try:
                with open("/proc/%d/status" % self.pid) as f:
                    result["rss_kb"] = next(int(line.split()[1]) for line in f
                                            if line.startswith("VmRSS:"))
                with open("/proc/%d/stat" % self.pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                result["cpu_s"] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
                result["fds"] = len(os.listdir("/proc/%d/fd" % self.pid))
            except (OSError, StopIteration):
                pass
        return result

    def responds(self):
        before = self.button_is_down(PAUSE)
        self.click(PAUSE)
        during = self.button_is_down(PAUSE)
        self.click(PAUSE)
        return (self.process.poll() is None and during != before and
                self.button_is_down(PAUSE) == before and self.ask("status").get("parts") == "5")

    def close(self):
        self.ask("close")
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            self.process.wait()


def soak(viewer, board, minutes, interval, period, port_name):
    """The run itself; returns a list of problems, empty when all is well."""
    problems = []

    def connected():
        return viewer.button_is_down(CONNECT)

    def connect():
        for _ in range(3):
            if not connected():
                viewer.click(CONNECT)
            for _ in range(50):
                if board.reader_connected():
                    time.sleep(0.2)
                    viewer.learn_down(CONNECT)
                    return True
                time.sleep(0.1)
        return False

    viewer.set_text(PORT, port_name or board.path)
    viewer.set_text(BAUD, "1843200")
    viewer.set_text(TRIGGER_BOX, str(TRIGGER))
    if not connect():
        return ["the viewer did not connect to the board"]

    actions = ["mode", "pause", "pause", "trigger", "reconnect", "mode", "board", "trigger"]
    mode = 0
    trigger_off = False
    paused = False
    counts = {"mode": 0, "pause": 0, "trigger": 0, "reconnect": 0, "board": 0}
    rows = []
    start = time.time()
    last = viewer.sample()
    last_time = start
    rows.append((0.0, last, 0.0))
    next_sample = start + interval
    next_action = start + period
    step = 0
    while time.time() - start < minutes * 60:
        now = time.time()
        if now >= next_sample:
            current = viewer.sample()
            cpu = 100.0 * (current["cpu_s"] - last["cpu_s"]) / (now - last_time)
            rows.append(((now - start) / 60.0, current, cpu))
            last, last_time = current, now
            while next_sample <= now:
                next_sample += interval
        if now >= next_action:
            action = actions[step % len(actions)]
            step += 1
            counts[action] += 1
            if action == "mode":
                mode = (mode + 1) % len(MODES)
                viewer.pick_mode(mode)
            elif action == "pause":
                viewer.click(PAUSE)
                paused = not paused
                if paused and counts["pause"] == 1:
                    time.sleep(0.3)
                    viewer.learn_down(PAUSE)
            elif action == "trigger":
                trigger_off = not trigger_off
                viewer.set_text(TRIGGER_BOX, "aus" if trigger_off else str(TRIGGER))
            elif action == "reconnect":
                viewer.click(CONNECT)
                time.sleep(0.5)
                if not connect():
                    problems.append("no reconnect at %.1f min" % ((now - start) / 60))
            elif action == "board":
                board.stop()
                # The viewer notices the lost port and lets the button up.
                for _ in range(50):
                    if not connected():
                        break
                    time.sleep(0.1)
                else:
                    problems.append("the button stayed down after the board stopped")
                board.start()
                if not connect():
                    problems.append("no connection after a board restart at %.1f min" %
                                    ((now - start) / 60))
            next_action = time.time() + period
        time.sleep(0.05)

    # The end: the last sweep on screen in "Oszilloskop", trigger at 128.
    if paused:
        viewer.click(PAUSE)
    if mode != 0:
        viewer.pick_mode(0)
    viewer.set_text(TRIGGER_BOX, str(TRIGGER))
    if not connected() or not board.reader_connected():
        connect()
    time.sleep(2)
    fault = "not looked at"
    looks = 0
    while fault and looks < 40:
        looks += 1
        fault = sweep_fault(viewer.view())
        if fault:
            time.sleep(0.25)
    if fault:
        problems.append("the sweep on screen is not exact: " + fault)
    responds = viewer.responds()
    if not responds:
        problems.append("the viewer does not respond")
    current = viewer.sample()
    now = time.time()
    rows.append(((now - start) / 60.0, current, 100.0 * (current["cpu_s"] - last["cpu_s"]) /
                 max(1e-3, now - last_time)))

    print()
    print("%s viewer, %g min at %d bytes/s (board), actions every %g s: %s" % (
        viewer.name, minutes, board.rate // 10, period,
        ", ".join("%s %d" % item for item in counts.items())))
    handle_name = "fds" if viewer.name == "Linux" else "handles"
    extra = viewer.name == "Windows"
    # Under Wine also the descriptors of the Linux process that runs it.
    print("%8s %10s %8s %7s%s" % ("min", "RSS kB", handle_name, "CPU %",
                                   " %8s" % "fds" if extra else ""))
    for minute, values, cpu in rows:
        print("%8.1f %10d %8d %7.1f%s" % (minute, values["rss_kb"], values["handles"], cpu,
                                          " %8d" % values["fds"] if extra else ""))
    # Flat: after the first minute (start-up, first pictures, caches), the
    # highest memory and handle count of the second half are no higher than
    # those of the first half, memory within 2 MB. Highest, because both
    # rise and fall with the port being open or not at the moment of sampling.
    settled = [r for r in rows if r[0] >= 1.0] or rows
    half = max(1, len(settled) // 2)
    early, late = settled[:half], settled[half:] or settled[-1:]
    early_rss = max(r[1]["rss_kb"] for r in early)
    late_rss = max(r[1]["rss_kb"] for r in late)
    early_handles = max(r[1]["handles"] for r in early)
    late_handles = max(r[1]["handles"] for r in late)
    growth = late_rss - early_rss
    handles = late_handles - early_handles
    print("highest memory %d kB in the first half, %d kB in the second (%+d kB); "
          "highest %s %d, then %d" % (early_rss, late_rss, growth, handle_name, early_handles,
                                      late_handles))
    print("last sweep exact: %s (after %d look(s)); viewer responds: %s" % (
        "yes" if not fault else "no", looks, "yes" if responds else "no"))
    if growth > 2048:
        problems.append("memory grew by %d kB" % growth)
    if handles > 0:
        problems.append("%s grew by %d" % (handle_name, handles))
    if extra:
        fds = max(r[1]["fds"] for r in late) - max(r[1]["fds"] for r in early)
        if fds > 0:
            problems.append("the descriptors of the Wine process grew by %d" % fds)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", choices=["linux", "windows"], required=True)
    parser.add_argument("--viewer", required=True, help="kurvomat or kurvomat.exe")
    parser.add_argument("--remote", help="winremote.exe (Windows build)")
    parser.add_argument("--board", required=True, help="kurvomat-board")
    parser.add_argument("--work", required=True, help="folder for logs and the port link")
    parser.add_argument("--port-name", help="port to type in the port box (default: the link)")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--interval", type=float, default=30, help="seconds between samples")
    parser.add_argument("--period", type=float, default=3, help="seconds between actions")
    parser.add_argument("--rate", type=int, default=18432000, help="board's line rate, baud")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    board = Board(args.board, args.work, args.rate)
    board.start()
    viewer = None
    try:
        if args.build == "linux":
            viewer = LinuxViewer(args.viewer, args.work)
        else:
            viewer = WindowsViewer(args.viewer, args.remote, args.work)
        problems = soak(viewer, board, args.minutes, args.interval, args.period, args.port_name)
    finally:
        if viewer is not None:
            viewer.close()
        board.stop()
    print("board: %d start(s), %d bytes sent, %d dropped" % (board.starts, board.sent,
                                                              board.dropped))
    for problem in problems:
        print("PROBLEM: " + problem)
    print("soak of the %s viewer: %s" % (args.build, "passed" if not problems else "FAILED"))
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
