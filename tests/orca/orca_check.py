#!/usr/bin/env python3
"""What a blind user hears: the program run under the Orca screen reader.

A virtual X display, a private session bus with the accessibility bus on it,
speech-dispatcher speaking into libao's null driver (nothing to wait for, nothing
to hang on) and Orca writing its debug log; keys are pressed as a user would
(XTest through xdotool) and what Orca spoke after each is read from its log.

    orca_check.py PROGRAM            run the checks, exit 0 when all pass
    orca_check.py PROGRAM --keep     keep the temporary folder and print its path
    orca_check.py PROGRAM --explore  start everything, print the folder, wait

Exit code 77 when Orca, Xvfb or xdotool is missing (ctest's skip).
"""

import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NEEDED = ["orca", "Xvfb", "xdotool", "dbus-daemon", "speech-dispatcher"]
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")
WEEKDAYS = "月火水木金土日"
CALENDARS = ["日記", "仕事"]


def missing_tools():
    return [tool for tool in NEEDED if not shutil.which(tool)]


class Session:
    """Xvfb, the buses, speech-dispatcher and Orca, ended in reverse."""

    def __init__(self, root):
        self.root = root
        self.procs = []
        self.env = dict(os.environ)
        home = os.path.join(root, "home")
        runtime = os.path.join(root, "run")
        for folder in (home, runtime, os.path.join(home, ".config", "speech-dispatcher")):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        self.env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "NO_AT_BRIDGE": "0",
        })
        for key in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(key, None)
        # Speech goes to libao's null driver: the synthesiser runs, nothing plays.
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "libao"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n'
                       'DefaultLanguage "ja"\n'
                       'Timeout 30\n')
        with open(os.path.join(home, ".libao"), "w") as ao:
            ao.write("default_driver=null\n")
        self.log = os.path.join(root, "orca-debug.out")

    def start(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, stdout=kw.pop("stdout", subprocess.DEVNULL),
                                stderr=kw.pop("stderr", subprocess.DEVNULL), start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def up(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   pass_fds=(write_end,))
        os.close(write_end)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + display.decode().strip()

        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0, "the accessibility bus")
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-reader-enabled", "true"],
                       env=self.env, capture_output=True)
        prefs = os.path.join(self.root, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # Orca writes its log through a buffer; the wrapper opens it line by line so
        # what was spoken can be read at once.
        wrapper = ("import builtins, runpy, sys\n"
                   "plain = builtins.open\n"
                   "def lined(file, mode='r', *args, **kw):\n"
                   "    if file == sys.argv[-1] and 'w' in mode:\n"
                   "        kw['buffering'] = 1\n"
                   "    return plain(file, mode, *args, **kw)\n"
                   "builtins.open = lined\n"
                   "sys.argv[0] = 'orca'\n"
                   "runpy.run_path(shutil_which, run_name='__main__')\n").replace("shutil_which", repr(shutil.which("orca")))
        with open(shutil.which("orca")) as script:
            interpreter = script.readline()[2:].split()
        # Never --replace: it would end the user's own screen reader.
        self.start([*interpreter, "-c", wrapper, "-u", prefs, "--debug-file", self.log],
                   stdout=open(os.path.join(self.root, "orca.stdout"), "w"), stderr=subprocess.STDOUT)
        self.wait_for(lambda: os.path.exists(self.log) and "SPEECH OUTPUT" in self.read(0)[0], "Orca to speak", 60)

    def down(self):
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for proc in reversed(self.procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)

    def read(self, offset):
        with open(self.log, "rb") as log:
            log.seek(offset)
            text = log.read()
        return text.decode("utf-8", "replace"), offset + len(text)

    @staticmethod
    def wait_for(ready, what, seconds=15):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if ready():
                return
            time.sleep(0.1)
        raise RuntimeError(f"waited {seconds} s for {what}")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)


class Checks:
    def __init__(self, session):
        self.session = session
        self.offset = 0
        self.failures = []
        self.passed = 0

    def mark(self):
        self.offset = os.path.getsize(self.session.log)

    def spoken_since_mark(self):
        text, _ = self.session.read(self.offset)
        return [m.group(1) for m in SPEECH.finditer(text)]

    def keys(self, *keys, settle=0.3):
        self.mark()
        for key in keys:
            self.session.xdotool("key", "--clearmodifiers", key)
            time.sleep(settle)

    def expect(self, what, pattern, seconds=3.0):
        """Something Orca spoke since the last keys matches `pattern` within `seconds`."""
        rx = re.compile(pattern)
        end = time.monotonic() + seconds
        spoken = []
        while time.monotonic() < end:
            spoken = self.spoken_since_mark()
            if any(rx.search(line) for line in spoken):
                self.passed += 1
                print(f"ok    {what}")
                return True
            time.sleep(0.1)
        self.failures.append(what)
        print(f"FAIL  {what}: wanted /{pattern}/, heard {spoken!r}")
        return False

    def seek(self, key, pattern, tries=12):
        """Press `key` until what Orca speaks, its lines joined, matches `pattern`."""
        rx = re.compile(pattern)
        for _ in range(tries):
            self.keys(key, settle=0.5)
            heard = " ".join(self.spoken_since_mark())
            if rx.search(heard):
                return heard
        return None

    def heard(self, pattern, seconds=1.5):
        """Whether something Orca spoke since the last keys matches `pattern` within `seconds`."""
        rx = re.compile(pattern)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if any(rx.search(line) for line in self.spoken_since_mark()):
                return True
            time.sleep(0.1)
        return False

    def tab_until(self, what, pattern, most=10):
        """Tab, up to `most` times, until Orca speaks a line matching `pattern`."""
        for _ in range(most):
            self.keys("Tab")
            if self.heard(pattern):
                break
        return self.expect(what, pattern, seconds=0.5)

    def expect_first(self, what, pattern, seconds=3.0):
        """The first thing Orca spoke since the last keys matches `pattern`."""
        rx = re.compile(pattern)
        end = time.monotonic() + seconds
        spoken = []
        while time.monotonic() < end:
            spoken = self.spoken_since_mark()
            if spoken:
                time.sleep(0.3)
                spoken = self.spoken_since_mark()
                break
            time.sleep(0.1)
        if spoken and rx.search(spoken[0]):
            self.passed += 1
            print(f"ok    {what}")
            return True
        self.failures.append(what)
        print(f"FAIL  {what}: wanted first /{pattern}/, heard {spoken!r}")
        return False


def start_program(session, program):
    folder = os.path.join(session.root, "program")
    os.makedirs(folder)
    shutil.copy(program, os.path.join(folder, "hibisi"))
    # Two empty calendars, so the month view opens on one and the list has another.
    year = datetime.date.today().year
    for name in CALENDARS:
        with open(os.path.join(folder, name + ".hsd"), "wb") as hsd:
            hsd.write(bytes([100, 0]) + bytes([year & 0xFF, year >> 8]) + bytes(504))
    session.start([os.path.join(folder, "hibisi")], cwd=folder,
                  stdout=open(os.path.join(session.root, "program.stdout"), "w"), stderr=subprocess.STDOUT)
    session.wait_for(lambda: session.xdotool("search", "--name", "^ヒビシルシ").stdout.strip() != "", "the window")
    window = session.xdotool("search", "--name", "^ヒビシルシ").stdout.split()[0]
    return window


def focus_window(session, window):
    # No window manager: the keyboard goes where the checks put it.
    session.xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if missing_tools():
        print("skipped: missing " + ", ".join(missing_tools()))
        return 77
    # Orca refuses to start beside another of the same user (a real one on the
    # desktop); ours runs as python3 and is not counted.
    if shutil.which("pgrep") and subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                                capture_output=True).stdout.strip():
        print("skipped: a screen reader of this user is running already")
        return 77
    program = os.path.abspath(sys.argv[1])
    keep = "--keep" in sys.argv or "--explore" in sys.argv
    root = tempfile.mkdtemp(prefix="orca-check-")
    session = Session(root)
    try:
        session.up()
        window = start_program(session, program)
        focus_window(session, window)
        time.sleep(1.5)
        checks = Checks(session)
        if "--explore" in sys.argv:
            print(root, session.env["DISPLAY"], session.env["DBUS_SESSION_BUS_ADDRESS"], flush=True)
            while True:
                time.sleep(1)
        script(checks, session, window)
        print(f"{checks.passed} heard as wanted, {len(checks.failures)} not")
        return 1 if checks.failures else 0
    finally:
        session.down()
        if keep:
            print("kept", root)
        else:
            shutil.rmtree(root, ignore_errors=True)


def spoken_date(day, with_year=False):
    date = f"{day.year}年{day.month}月{day.day}日" if with_year else f"{day.month}月{day.day}日"
    return f"{date} {WEEKDAYS[day.weekday()]}曜日"


def script(checks, session, window):
    today = datetime.date.today()
    # Up or Down a week, inside today's month: the day is heard, not its week.
    key, day = ("Up", today - datetime.timedelta(7)) if today.day > 7 else ("Down", today + datetime.timedelta(7))
    checks.keys(key)
    checks.expect_first("an arrow speaks the day first", "^" + spoken_date(day) + " 印なし")

    checks.keys("space")
    checks.expect("a mark set is heard without moving", "^" + spoken_date(day) + " まる")
    checks.keys("2")
    checks.expect("a mark changed is heard", "^" + spoken_date(day) + " ばつ")

    following = (today.replace(day=1) + datetime.timedelta(32)).replace(day=1)
    carried = following.replace(day=min(day.day, 28)) if day.day > 28 else following.replace(day=day.day)
    checks.keys("Page_Down")
    checks.expect("the next month is heard with its year", "^" + spoken_date(carried, with_year=True))

    checks.keys("ctrl+t")
    checks.expect("back to today, heard with its year", "^" + spoken_date(today, with_year=True) + " 今日")

    checks.keys("ctrl+z")
    checks.expect("an undone mark is heard", "^" + spoken_date(day) + " まる")

    # The year chart from the menu bar: 集計 → 年間グラフ, then Tab to the months.
    checks.keys("F10", "Right", "Right", "Up", "Return", settle=0.5)
    checks.expect("the year chart opens", "年間グラフ")
    checks.keys("Tab", "Tab", "Tab")
    checks.expect("Tab reaches the chart's months", "月ごとの印の数")
    checks.keys("Down")
    checks.expect_first("a month is heard with its marks", r"^\d+月 まる \d+ ばつ \d+ さんかく \d+")
    checks.keys("Right")
    checks.expect("a new year is heard on the month", rf"^{today.year + 1}年\d+月 まる")
    checks.keys("Escape")
    focus_window(session, window)

    # The help: a document read where the caret is, its links reached by Tab
    # and said as links, a followed link reading on from its heading.
    checks.keys("F1", settle=1.0)
    checks.expect("the help opens", "ヘルプ")
    link = checks.seek("Tab", r"^(.+) link", tries=4)
    if link:
        checks.passed += 1
        print("ok    Tab reaches a link in the help, said as a link")
        words = re.search(r"(?:^| )([^ ]+) link", link).group(1)
        checks.keys("Return")
        checks.expect("a followed link reads its heading", "document frame " + re.escape(words))
    else:
        checks.failures.append("Tab reaches a link in the help")
        print("FAIL  Tab reaches a link in the help")
    checks.keys("Escape")
    focus_window(session, window)

    # The print preview (印刷..., Ctrl+P) opens on the range, said with the entry
    # chosen; Tab reaches 印刷 as a button.
    checks.keys("ctrl+p", settle=1.0)
    checks.expect("the print preview opens on the range", "^印刷する範囲")
    checks.expect("the range is heard with the month chosen", r"^月（\d+年\d+月）")
    checks.tab_until("Tab reaches the print button", r"^印刷(?!する).*(ボタン|push button)")
    checks.keys("Escape")
    focus_window(session, window)

    # The calendar list, reached backwards from the month: its value is heard,
    # and the other calendar when Down or Up changes it.
    names = "|".join(CALENDARS)
    heard = checks.seek("shift+Tab", rf"データ combo box.* ({names})")
    if not heard:
        checks.failures.append("the calendar list is heard with its value")
        print("FAIL  the calendar list is heard with its value")
        return
    checks.passed += 1
    print("ok    the calendar list is heard with its value")
    other = next(name for name in CALENDARS if name not in heard)
    checks.keys("Down")
    if not any(other in line for line in checks.spoken_since_mark()):
        time.sleep(1.0)
        if not any(other in line for line in checks.spoken_since_mark()):
            checks.keys("Up")
    checks.expect("a changed calendar list is heard with the new value", other)


if __name__ == "__main__":
    sys.exit(main())
