#!/usr/bin/env python3
"""Speed and cost of the two builds against a pseudo-terminal (run by
scripts/bench-linux.sh, which provides the X display and, for the Windows
build, the Wine environment).

The feeder is the virtual board (kurvomat-board) sending a ramp, byte i being
i mod 256, through its pseudo-terminal: a rising edge through 128 in every
period. For each build, in "Oszilloskop" with the trigger at 128:

- flat out (--unpaced): the bytes a second the viewer takes in, from the
  board's own once-a-second reports (the kernel holds the board back while
  the reader is behind, so the rate sent is the rate taken in); then the
  board is stopped and the picture on screen is compared pixel by pixel with
  the sweep every trigger draws. The Linux viewer is measured so three times
  (--runs), each time started anew, and the median is its figure: the figure
  moves by a fifth from start to start on a machine of two shared cores;
- a plain reader on a pseudo-terminal of the same board, for comparison;
- at the line rate of 921600 baud (the board paces 92160 bytes a second):
  the viewer's processor use, from /proc/PID/stat;
- connected on a silent line (the board sends one byte, then nothing): the
  same.

The Linux viewer runs twice: as it starts, and with the trigger's settings
all on (a rising edge crossing 128 with a noise rejection of 3 steps, the
trigger at 50 % of the width, a short afterglow). The picture is compared by
its trace: the markers and the afterglow the view draws over it are not part
of the sweep.

Prints a Markdown table; the exit code is 1 when the Linux viewer misses a
target: at least 10 MB/s taken in with the last sweep exact (25 MB/s with
the settings on), at most 10 % of a core at the line rate and 2 % on a silent
line. Standard library only; ImageMagick's import and
convert take and read the screenshots, xdotool drives the Linux viewer and
winremote.exe the Windows one.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "wine_serial"))

WIDTH, HEIGHT = 1000, 256
TRIGGER = 128
WINDOW_TITLE = "^Kurvomat - "
COM_NUMBER = 7


# ---- the picture every sweep draws --------------------------------------------

def line_points(x1, y1, x2, y2):
    """The pixels of the textbook Bresenham line, both ends included."""
    points = []
    dx, dy = abs(x2 - x1), abs(y2 - y1)
    sx, sy = (1 if x2 >= x1 else -1), (1 if y2 >= y1 else -1)
    x, y = x1, y1
    if dx >= dy:
        e = dx // 2
        for _ in range(dx + 1):
            points.append((x, y))
            x += sx
            e -= dy
            if e < 0:
                y += sy
                e += dx
    else:
        e = dy // 2
        for _ in range(dy + 1):
            points.append((x, y))
            y += sy
            e -= dx
            if e < 0:
                x += sx
                e += dy
    return points


# The trigger's settings of the second run of the Linux viewer.
OPTIONS = ["--edge", "steigend", "--hysteresis", "3", "--position", "50", "--persistence", "kurz"]


def expected_sweep(first):
    """RGB bytes of the view after a sweep of the ramp whose first sample is
    first: the grid, then sample k of the sweep, (first + k) mod 256, at
    column k, joined to the one before. Triggered at 128 as the controls
    trigger, a sweep starts with 129; crossing 128 with the trigger at 50 %,
    with 128 - 500."""
    white, grey, blue = (255, 255, 255), (0xBB, 0xBB, 0xBB), (0, 0, 255)
    pixels = [[white] * WIDTH for _ in range(HEIGHT)]
    for x in range(0, WIDTH, 50):
        for y in range(HEIGHT):
            pixels[y][x] = grey
    for y in range(0, HEIGHT, 32):
        for x in range(WIDTH):
            pixels[y][x] = grey
    previous = None
    for k in range(WIDTH + 1):
        value = (first + k) % 256
        if previous is None:
            segment = [(0, 255 - value)]
        else:
            segment = line_points(k - 1, 255 - previous, k, 255 - value)
        for x, y in segment:
            if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                pixels[y][x] = blue
        previous = value
    return b"".join(bytes(p) for row in pixels for p in row)


def screen_rgb(x, y, out, name):
    """RGB bytes of the view's rectangle at (x, y) of the screen."""
    png = os.path.join(out, name + ".png")
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (WIDTH, HEIGHT, x, y),
                    "+repage", png], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout


def differing_pixels(shot, expected, hidden=None):
    """Pixels where one picture has the trace (pure blue) and the other not,
    but for those of the hidden rectangle (x, y, width, height): a readout
    drawn over the trace."""
    if len(shot) != len(expected):
        return WIDTH * HEIGHT
    blue = b"\x00\x00\xff"
    count = 0
    for i in range(0, len(shot), 3):
        if (shot[i:i + 3] == blue) == (expected[i:i + 3] == blue):
            continue
        x, y = (i // 3) % WIDTH, (i // 3) // WIDTH
        if hidden and hidden[0] <= x < hidden[0] + hidden[2] and hidden[1] <= y < hidden[1] + hidden[3]:
            continue
        count += 1
    return count


# ---- the board ------------------------------------------------------------------

class Board:
    """kurvomat-board sending the ramp file; its reports in a log."""

    def __init__(self, build, out, name, *options):
        self.log = os.path.join(out, name + "-board.log")
        ramp = os.path.join(out, "ramp.bin")
        with open(ramp, "wb") as f:
            f.write(bytes(range(256)))
        with open(self.log, "w") as f:
            self.process = subprocess.Popen(
                [os.path.join(build, "kurvomat-board"), "--file", ramp] + list(options),
                stdout=f, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.port = self.wait_for(r"^kurvomat-board: port (\S+)", 10).group(1)

    def lines(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def wait_for(self, pattern, seconds):
        regex = re.compile(pattern)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for line in self.lines():
                m = regex.search(line)
                if m:
                    return m
            time.sleep(0.05)
        raise RuntimeError("the board did not say %r, see %s" % (pattern, self.log))

    def rate(self, seconds):
        """Mean bytes a second of the reports of the next seconds."""
        before = len(self.lines())
        time.sleep(seconds + 0.5)
        rates = [float(m.group(1)) for m in
                 (re.search(r"sent \d+ bytes in [\d.]+ s \((\d+) bytes/s\)", line)
                  for line in self.lines()[before:]) if m]
        return sum(rates) / len(rates) if rates else 0.0

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        self.process.wait(10)


def plain_reader_rate(build, out, seconds):
    """Bytes a second a reader that only reads takes from the board."""
    board = Board(build, out, "plain", "--unpaced")
    fd = os.open(board.port, os.O_RDONLY | os.O_NOCTTY)
    total, start = 0, time.monotonic()
    while time.monotonic() - start < seconds:
        total += len(os.read(fd, 1 << 16))
    rate = total / (time.monotonic() - start)
    os.close(fd)
    board.stop()
    return rate


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / os.sysconf("SC_CLK_TCK")


def cpu_percent(pid, seconds):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - before) / (time.monotonic() - start)


# ---- the two viewers --------------------------------------------------------------

def run(command, **kw):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          universal_newlines=True, **kw).stdout


class LinuxViewer:
    name = "Linux viewer (kurvomat)"
    options = []
    first_sample = TRIGGER + 1
    hidden = None

    def __init__(self, build, out):
        self.build, self.out = build, out

    def start(self, port, phase):
        log = open(os.path.join(self.out, phase + "-kurvomat.log"), "w")
        self.process = subprocess.Popen(
            [os.path.join(self.build, "kurvomat"), "--defaults"] + self.options, stdout=log,
            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.window = run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                           "--name", WINDOW_TITLE]).split()[0]
        self.pid = self.process.pid
        # The status bar starts at y 256: the port box at x 480, the trigger
        # box at 840, "Verbinden" at 640 (their edit fields on the left).
        self.type_into(505, port)
        self.type_into(855, str(TRIGGER))
        run(["xdotool", "mousemove", "--window", self.window, "675", "268", "click", "1"])
        run(["xdotool", "mousemove", "--window", self.window, "500", "120"])

    def type_into(self, x, text):
        run(["xdotool", "mousemove", "--window", self.window, str(x), "268", "click", "1"])
        run(["xdotool", "windowfocus", self.window])
        run(["xdotool", "key", "ctrl+a", "BackSpace"])
        run(["xdotool", "type", text])

    def view_origin(self):
        info = run(["xwininfo", "-id", self.window])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        return x, y

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class LinuxViewerWithSettings(LinuxViewer):
    name = "Linux viewer, " + " ".join(OPTIONS)
    options = OPTIONS
    first_sample = (TRIGGER - 500) % 256


class LinuxViewerMeasuring(LinuxViewerWithSettings):
    name = "Linux viewer, the same and --measure"
    options = OPTIONS + ["--measure"]
    # The readout in the picture's top right corner.
    hidden = (760, 0, 240, 180)


class WindowsViewer:
    name = "Windows build under Wine (kurvomat.exe)"
    first_sample = TRIGGER + 1
    hidden = None

    def __init__(self, build, out):
        self.build, self.out = build, out
        import ptyboard
        self.ptyboard = ptyboard

    def remote(self, *args):
        return run(["wine", os.path.join(self.build, "winremote.exe")] + list(args))

    def start(self, port, phase):
        if not self.ptyboard.map_com_port(REPO, COM_NUMBER, port,
                                          os.path.join(self.out, phase + "-map.log")):
            raise RuntimeError("could not map COM%d to %s" % (COM_NUMBER, port))
        log = open(os.path.join(self.out, phase + "-kurvomat-exe.log"), "w")
        self.process = subprocess.Popen(["wine", os.path.join(self.build, "kurvomat.exe")],
                                        stdout=log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        window = dict(line.split("=", 1) for line in self.remote("window").splitlines()
                      if "=" in line)
        self.pid = int(window["pid"]) if "pid" in window else self.process.pid
        self.pid = self.wine_pid()
        self.remote("settext", "6", "COM%d" % COM_NUMBER)
        self.remote("settext", "9", str(TRIGGER))
        self.remote("click", "10")

    def wine_pid(self):
        """The Unix process of kurvomat.exe (the wine loader's child)."""
        for _ in range(50):
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        command = f.read().replace(b"\0", b" ")
                except OSError:
                    continue
                if b"kurvomat.exe" in command and b"winremote" not in command:
                    return int(pid)
            time.sleep(0.1)
        return self.process.pid

    def view_origin(self):
        window = dict(line.split("=", 1) for line in self.remote("window").splitlines()
                      if "=" in line)
        return int(window["client_x"]), int(window["client_y"])

    def stop(self):
        self.remote("close")
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()


# ---- the measurements ------------------------------------------------------------------

def measure(viewer, build, out, seconds, runs):
    result = {"rates": [], "wrong_pixels": 0}
    # Flat out, then the picture once the stream stops; runs times, each with
    # a new viewer and board (where the scheduler puts them on the two cores
    # moves the figure more than anything within one run).
    for run_number in range(runs):
        phase = "flat" if runs == 1 else "flat%d" % (run_number + 1)
        board = Board(build, out, phase, "--unpaced")
        viewer.start(board.port, phase)
        board.wait_for(r"reader connected", 20)
        time.sleep(2)
        result["rates"].append(board.rate(seconds))
        board.pause()
        time.sleep(1)
        x, y = viewer.view_origin()
        shot = screen_rgb(x, y, out, phase + "-" + viewer.__class__.__name__)
        result["wrong_pixels"] = max(result["wrong_pixels"], differing_pixels(
            shot, expected_sweep(viewer.first_sample), viewer.hidden))
        viewer.stop()
        board.stop()
    result["rate"] = sorted(result["rates"])[len(result["rates"]) // 2]
    # At the line rate of 921600 baud, then a silent line: one byte, then
    # nothing.
    result["cpu_line_rate"] = connected_cpu(viewer, build, out, seconds, "paced", "--baud",
                                            "921600")
    result["cpu_silent"] = connected_cpu(viewer, build, out, seconds, "silent", "--count", "1")
    return result


def connected_cpu(viewer, build, out, seconds, name, *board_options):
    """The viewer's processor use while connected to a board with these options."""
    board = Board(build, out, name, *board_options)
    viewer.start(board.port, name)
    board.wait_for(r"reader connected", 20)
    time.sleep(2)
    cpu = cpu_percent(viewer.pid, seconds)
    viewer.stop()
    board.stop()
    return cpu


def recording_rate(build, out, megabytes):
    """Flat out with a recording running: the viewer started with --record,
    the board sending a known count of the ramp unpaced. The bytes a second
    until the file holds them all, and whether it holds exactly the ramp."""
    count = int(megabytes * 1e6)
    board = Board(build, out, "record", "--unpaced", "--count", str(count))
    target = os.path.join(out, "record.bin")
    if os.path.exists(target):
        os.remove(target)
    log = open(os.path.join(out, "record-kurvomat.log"), "w")
    process = subprocess.Popen(
        [os.path.join(build, "kurvomat"), "--defaults", "--port", board.port, "--trigger",
         str(TRIGGER), "--record", target, "--connect"], stdout=log, stderr=subprocess.STDOUT,
        stdin=subprocess.DEVNULL)
    board.wait_for(r"reader connected", 20)
    start = time.monotonic()
    while time.monotonic() - start < 120 and os.path.getsize(target) < count:
        time.sleep(0.05)
    elapsed = time.monotonic() - start
    process.terminate()
    process.wait(20)
    board.stop()
    ramp = bytes(range(256))
    with open(target, "rb") as f:
        data = f.read()
    exact = len(data) == count and data == (ramp * (count // 256 + 1))[:count]
    return count / elapsed, exact


def playback_cpu(build, out, seconds):
    """The viewer's processor use while it plays a raw recording of the ramp
    at 921600 baud (92160 bytes a second), as the live link at that rate."""
    path = os.path.join(out, "ramp-playback.raw")
    with open(path, "wb") as f:
        f.write(bytes(range(256)) * (92160 * int(seconds + 10) // 256))
    log = open(os.path.join(out, "playback-kurvomat.log"), "w")
    process = subprocess.Popen(
        [os.path.join(build, "kurvomat"), "--defaults", "--trigger", str(TRIGGER), path],
        stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
         WINDOW_TITLE])
    time.sleep(2)
    cpu = cpu_percent(process.pid, seconds)
    process.terminate()
    process.wait(10)
    return cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the native build directory")
    parser.add_argument("--win-build", help="the Windows build directory (skipped if unset)")
    parser.add_argument("--out", required=True, help="folder for logs and screenshots")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measurement")
    parser.add_argument("--runs", type=int, default=3,
                        help="flat-out runs of each Linux viewer; the median is taken")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    plain = plain_reader_rate(args.build, args.out, args.seconds / 2)
    viewers = [LinuxViewer(args.build, args.out), LinuxViewerWithSettings(args.build, args.out),
               LinuxViewerMeasuring(args.build, args.out)]
    if args.win_build:
        viewers.append(WindowsViewer(args.win_build, args.out))
    rows = []
    met = True
    for viewer in viewers:
        runs = args.runs if isinstance(viewer, LinuxViewer) else 1
        r = measure(viewer, args.build, args.out, args.seconds, max(runs, 1))
        if isinstance(viewer, LinuxViewer):
            least = 25e6 if viewer.options else 10e6
            met = met and (r["rate"] >= least and r["wrong_pixels"] == 0 and
                           r["cpu_line_rate"] <= 10.0 and r["cpu_silent"] <= 2.0)
        spread = ""
        if len(r["rates"]) > 1:
            spread = "; runs %s" % ", ".join("%.1f" % (rate / 1e6) for rate in r["rates"])
        rows.append("| %s | %.2f MB/s (%.1f %% of a plain reader%s) | %s | %.1f %% | %.1f %% |" % (
            viewer.name, r["rate"] / 1e6, 100.0 * r["rate"] / plain, spread,
            "yes" if r["wrong_pixels"] == 0 else "no (%d pixels differ)" % r["wrong_pixels"],
            r["cpu_line_rate"], r["cpu_silent"]))
    print("Oszilloskop, trigger %d, a ramp through a pseudo-terminal; plain reader: %.1f MB/s\n"
          % (TRIGGER, plain / 1e6))
    print("| Build | Taken in, fed flat out (median) | Last sweep on screen exact | "
          "CPU at 921600 baud | CPU on a silent line |")
    print("|---|---|---|---|---|")
    print("\n".join(rows))
    # Recording while fed flat out, and playing a recording at the line rate.
    rate, exact = recording_rate(args.build, args.out, 100)
    playing = playback_cpu(args.build, args.out, args.seconds)
    met = met and rate >= 20e6 and exact
    print("\nLinux viewer recording (--record) while fed flat out: %.2f MB/s taken in, "
          "the file %s" % (rate / 1e6, "holds every byte in order" if exact else "IS NOT EXACT"))
    print("Linux viewer playing a raw recording at 921600 baud: %.1f %% of a core" % playing)
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
