"""Works the program with the keyboard alone while Orca runs, and checks what Orca said.

Arguments: the program, Orca's speech log (orca_logged.py), the file for the program's
output. Exits 0 when every check holds, 1 otherwise; each check prints a line.
"""
import re
import subprocess
import sys
import time

from board_modes import JUMPERS, MODES, check, failures

PROGRAM, LOG, PROGRAM_LOG = sys.argv[1], sys.argv[2], sys.argv[3]
# The example host's run script, heard after the program when given.
HOST = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None


def pattern(closed, side):
    jumpers = ", ".join(f"{name} {'on' if on else 'off'}" for name, on in zip(JUMPERS, closed))
    return jumpers + ", " + (f"selector on the {side} side" if side else "selector open")


SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:\[?\{.*)?$")


class Speech:
    """What Orca said so far, read from its log as it grows."""

    def __init__(self, path):
        self.path = path
        self.said = []
        self.offset = 0

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                text = log.read()
        except FileNotFoundError:
            return
        # Only whole lines: a line still being written is read again next time.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8", errors="replace"))
        for line in text[:end].splitlines():
            m = SPEECH.search(line)
            if m and m.group(1).strip():
                self.said.append(m.group(1).strip())

    def mark(self):
        self.read()
        return len(self.said)

    def wait(self, predicate, since, seconds=10.0):
        """The index of the first utterance from `since` on that the predicate accepts, or None."""
        deadline = time.monotonic() + seconds
        while True:
            self.read()
            for i in range(since, len(self.said)):
                if predicate(self.said[i]):
                    return i
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def since(self, start):
        return self.said[start:]


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)


def contains(text):
    return lambda said: text in said


speech = Speech(LOG)
if speech.wait(contains("Screen reader on"), 0, 40) is None:
    check(False, "Orca starts and speaks")
    sys.exit(1)

with open(PROGRAM_LOG, "w") as out:
    program = subprocess.Popen([PROGRAM], stdout=out, stderr=subprocess.STDOUT)
try:
    # The help window comes up with its Start button focused; Enter opens "Mode Settings",
    # whose panel takes the focus and tells the pattern on the board.
    start = speech.wait(contains("Start push button"), 0, 40)
    check(start is not None, 'the help window is read with its "Start" button')

    # The help text from the keyboard: Tab reaches it with the caret at its start, Down
    # reads the next line; after Ctrl+Home, Down reads that line again. (What Orca says
    # for Ctrl+Home itself depends on whether it saw the Ctrl go down in time.)
    mark = speech.mark()
    key("Tab")
    check(speech.wait(contains("read only text"), mark) is not None and
          speech.wait(contains("Vandrel Corvel-2 Series Settings"), mark) is not None,
          f"Tab reaches the help text at its first line; Orca said {speech.since(mark)}")
    mark = speech.mark()
    key("Down")
    check(speech.wait(lambda s: s.strip(".") == "Program", mark) is not None,
          f"Down reads the help text's next line; Orca said {speech.since(mark)}")
    key("ctrl+Home")
    mark = speech.mark()
    key("Down")
    check(speech.wait(lambda s: s.strip(".") == "Program", mark) is not None,
          f"Ctrl+Home goes back to the start: Down reads the second line again; Orca said {speech.since(mark)}")
    mark = speech.mark()
    key("shift+Tab")
    check(speech.wait(contains("Start push button"), mark) is not None, "Shift+Tab goes back to Start")

    mark = speech.mark()
    key("Return")
    opened = speech.wait(contains("Mode Settings panel"), mark)
    check(opened is not None, 'Enter opens "Mode Settings" and its panel is read by its name')
    check(speech.wait(contains(pattern(*MODES[0][1:])), mark) is not None,
          "the opened popup tells the pattern of RS 232 Mode")

    # Tab reaches the mode list, read by its label, then the mode it shows; each Down
    # chooses the next mode, and Orca speaks the mode's name, then the pattern the drawing
    # shows for it.
    mark = speech.mark()
    key("Tab")
    label = speech.wait(lambda s: s.rstrip(".") == "Mode editable combo box", mark)
    value = speech.wait(lambda s: s.rstrip(".") == MODES[0][0], label + 1) if label is not None else None
    check(label is not None and value is not None,
          f'Tab reaches the mode list: "Mode editable combo box", then "{MODES[0][0]}"; Orca said {speech.since(mark)}')
    for name, closed, side in MODES[1:]:
        mark = speech.mark()
        key("Down")
        said_name = speech.wait(lambda s, n=name: s.rstrip(".") == n, mark)
        said_pattern = speech.wait(contains(pattern(closed, side)), mark)
        check(said_name is not None and said_pattern is not None and said_name < said_pattern,
              f'Down: "{name}", then its pattern; Orca said {speech.since(mark)}')

    # On from the mode list: the selector, then the jumpers in the order they are read.
    mark = speech.mark()
    key("Tab")
    check(speech.wait(contains("RS422/RS485 or RS232, open push button"), mark) is not None,
          f"Tab reaches the selector, whose name tells it is open; Orca said {speech.since(mark)}")
    for name in JUMPERS[:3]:
        mark = speech.mark()
        key("Tab")
        check(speech.wait(contains(f"{name} check box not checked"), mark) is not None,
              f'Tab reaches "{name}", read not checked; Orca said {speech.since(mark)}')
    # Space closes "RS485 TERM" as a click does: its new state, then the new mode's name and
    # the pattern it makes (the other jumpers follow as the mode's rules say).
    mark = speech.mark()
    key("space")
    state = speech.wait(lambda s: s.rstrip(".") == "checked", mark)
    after = speech.wait(lambda s: s.startswith("notification RS 485 Four Wire Mode-TERM: ") and "RS485 TERM on" in s,
                        mark)
    check(state is not None and after is not None and state < after,
          f'Space closes "RS485 TERM": "checked", then the new mode\'s name and pattern; Orca said {speech.since(mark)}')

    # Keys and what Orca must say after each, within the time given: Esc closes the popup as
    # Done does and the main window is back; the arrow keys work at once and follow the
    # markers in reading order; the board picture is the window's only stop, so each Tab
    # goes on to the next marker and is heard; a popup shown again is heard as a new one,
    # with its mode and pattern; after it the focus is on its marker again.
    term_pattern = "RS 485 Four Wire Mode-TERM: " + pattern(*MODES[5][1:])
    rows = [
        ("Escape", "Setup frame", 10),
        ("Right", "Serial Connector collapsed push button", 5),
        ("Right", "Information marker, port 2", 5),
        ("Tab", "Comm LEDs collapsed push button", 5),
        ("Tab", "Setup marker, port 1", 5),
        ("Tab", "Setup marker, port 2", 5),
        ("shift+Tab", "Setup marker, port 1", 5),
        ("Return", term_pattern, 10),
        ("Escape", "Setup marker, port 1", 10),
        ("Right", "Setup marker, port 2", 5),
        ("Left", "Setup marker, port 1", 5),
        ("Left", "Comm LEDs collapsed push button", 5),
        ("Return", "Comm LEDs dialog", 10),
        ("Escape", "Comm LEDs collapsed push button", 10),
        ("Right", "Setup marker, port 1", 5),
    ]
    for keys, said, seconds in rows:
        mark = speech.mark()
        key(keys)
        check(speech.wait(contains(said), mark, seconds) is not None,
              f'{keys}: "{said}" within {seconds} s; Orca said {speech.since(mark)}')
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

if HOST:
    # The example host: its channel list is read by what it shows, not as a mode list; once
    # Start runs the calibration, the focused list's reading is heard now and then, and the
    # keys are answered at once (Stop within two seconds).
    with open(PROGRAM_LOG, "a") as out:
        host = subprocess.Popen([HOST], stdout=out, stderr=subprocess.STDOUT)
    try:
        mark = speech.mark()
        check(speech.wait(contains("Start push button"), mark, 40) is not None, "the host's help window is read")
        rows = [
            ("Return", "Inputs A panel", 10),
            ("Tab", "Channel 0", 5),
            ("Tab", "Start push button", 5),
            ("space", "Stop", 5),
            ("shift+Tab", " V  (", 5),
            ("Tab", "Stop push button", 2),
        ]
        for keys, said, seconds in rows:
            mark = speech.mark()
            key(keys)
            check(speech.wait(contains(said), mark, seconds) is not None,
                  f'host, {keys}: "{said}" within {seconds} s; Orca said {speech.since(mark)}')
        check(not any("Mode combo box" in s for s in speech.said), 'the channel list is not read as "Mode"')
    finally:
        host.terminate()
        try:
            host.wait(10)
        except subprocess.TimeoutExpired:
            host.kill()

print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
