"""Reads and drives the running program through AT-SPI, as a screen reader does.

Argument: the program's process id. Exits 0 when every check holds, 1 otherwise; each check
prints a line.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

from board_modes import JUMPERS, MODES, check, failures  # noqa: E402

PID = int(sys.argv[1])

MARKERS = ["Mode Settings", "LED info", "USB Connector", "Mode Settings", "Comm LEDs", "Serial Connector",
           "Serial Connector"]

# What the program announced: (event type, the source's name, detail).
announced = []


def on_event(event):
    try:
        name = event.source.name if event.source else None
    except Exception:
        name = None
    announced.append((event.type, name, event.detail1))


listener = Atspi.EventListener.new(on_event)
for kind in ("object:state-changed:checked", "object:state-changed:selected",
             "object:property-change:accessible-description", "object:property-change:accessible-name",
             "object:property-change:accessible-value", "object:selection-changed"):
    listener.register(kind)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def heard(kind, name, detail=None):
    pump()
    return any(t == kind and n == name and (detail is None or d == detail) for t, n, d in announced)


def wait_for(predicate, seconds=20.0):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = predicate()
        except Exception:  # an object that went away while it was read
            value = None
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def the_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == PID:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def descendants(root, predicate):
    return pyatspi.findAllDescendants(root, predicate)


def states(acc):
    return acc.getState()


def action_index(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action, i
    return None, -1


def do_action(acc, name):
    action, i = action_index(acc, name)
    if not check(action is not None, f'"{acc.name}" offers the action {name}'):
        return False
    return action.doAction(i)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)


def unmapped_windows():
    """How many of the program's X windows are not mapped (a window made ahead for a popup)."""
    ids = subprocess.run(["xdotool", "search", "--pid", str(PID)], capture_output=True, text=True).stdout.split()
    return sum("IsUnMapped" in subprocess.run(["xwininfo", "-id", i], capture_output=True, text=True).stdout
               for i in ids)


def windows_on_bus():
    return sorted((w.name, w.getRoleName(), states(w).contains(pyatspi.STATE_SHOWING)) for w in app)


app = wait_for(the_app)
if not check(app is not None, "the program is on the accessibility bus"):
    sys.exit(1)

main = wait_for(lambda: next((w for w in app if w.name == "Setup" and states(w).contains(pyatspi.STATE_SHOWING)), None))
check(main is not None, 'the main window "Setup" is shown')
check(main is not None and main.getRoleName() == "frame", "the main window is a frame")
help_window = wait_for(lambda: next((w for w in app if w.name == "Instructions for Settings utility"), None))
check(help_window is not None and help_window.getRoleName() == "dialog", "the help window is a dialog")
# The window the program makes ahead for the first popup (kept unmapped) is not on the bus
# until a popup takes it: the application's children are the windows it shows.
check(wait_for(lambda: unmapped_windows() > 0, 10), "a window is made ahead for the first popup")
shown = [("Instructions for Settings utility", "dialog", True), ("Setup", "frame", True)]
check(windows_on_bus() == shown, f"before the first popup the windows on the bus are the shown ones: {windows_on_bus()}")

board = wait_for(lambda: descendants(main, lambda a: a.name == "Corvel-2 board")[0] if main else None)
check(board is not None and board.getRoleName() == "image", 'the board picture is an image "Corvel-2 board"')
markers = [board[i] for i in range(board.childCount)] if board else []
check([m.name for m in markers] == MARKERS, f"the board's children are its seven markers: {[m.name for m in markers]}")
# Each marker lies inside the main window, where the board picture is shown.
window = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if main else None
for m in markers:
    ext = m.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = window is not None and window.x <= ext.x and ext.x + ext.width <= window.x + window.width and \
        window.y <= ext.y and ext.y + ext.height <= window.y + window.height
    if not check(m.getRoleName() in ("push button", "toggle button") and ext.width > 0 and ext.height > 0 and inside,
                 f'marker "{m.name}" is a button in the main window at {ext.x},{ext.y} {ext.width}x{ext.height}'):
        break

# Press the first "Mode Settings" marker: its popup opens pinned.
mode_marker = markers[0] if markers else None
if mode_marker is not None:
    do_action(mode_marker, "Press")
popup = wait_for(lambda: next((w for w in app if w.name == "Mode Settings" and states(w).contains(pyatspi.STATE_SHOWING)), None))
check(popup is not None, 'pressing the marker opens "Mode Settings"')
check(popup is not None and popup.getRoleName() == "dialog", "the popup is a dialog")
check(mode_marker is not None and wait_for(lambda: states(mode_marker).contains(pyatspi.STATE_CHECKED), 5),
      "the pressed marker reads checked")
check(wait_for(lambda: heard("object:state-changed:checked", "Mode Settings", 1), 5), "the pinned marker is announced checked")
check(wait_for(lambda: heard("object:state-changed:selected", "Mode Settings", 1), 5), "the lit marker is announced")
for w in app:
    check(w.getRoleName() != "filler", f'window "{w.name}" is a {w.getRoleName()}')
# The next popup's window is made ahead in its turn, and stays off the bus as well.
check(wait_for(lambda: unmapped_windows() > 0, 10), "a window is made ahead for the next popup")
shown = sorted(shown + [("Mode Settings", "dialog", True)])
check(windows_on_bus() == shown, f"with the popup shown the windows on the bus are the shown ones: {windows_on_bus()}")
if popup is None:
    sys.exit(1)

jumpers = {j.name: j for j in descendants(popup, lambda a: a.getRoleName() == "check box")}
check(sorted(jumpers) == sorted(JUMPERS), f"the popup's check boxes are the five jumpers: {sorted(jumpers)}")
selectors = descendants(popup, lambda a: "RS232" in (a.name or "") and "RS422/RS485" in (a.name or ""))
check(len(selectors) == 1, f"one selector named from its end labels: {[s.name for s in selectors]}")
combo = next(iter(descendants(popup, lambda a: a.getRoleName() == "combo box")), None)
check(combo is not None, "the mode list is in the popup")
# The list is named by its current mode (as Qt names a combo box) and labelled "Mode"; the
# label points back at it.
labelled_by = [r for r in (combo.getRelationSet() if combo else []) if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
mode_label = labelled_by[0].getTarget(0) if len(labelled_by) == 1 and labelled_by[0].getNTargets() == 1 else None
check(mode_label is not None and mode_label.name == "Mode" and mode_label.getRoleName() == "label",
      f'the mode list is labelled by "Mode": {[(t.name, t.getRoleName()) for t in (mode_label,) if t]}')
label_for = [r.getTarget(i) for r in (mode_label.getRelationSet() if mode_label else [])
             if r.getRelationType() == pyatspi.RELATION_LABEL_FOR for i in range(r.getNTargets())]
check([t.getRoleName() for t in label_for] == ["combo box"], 'the label "Mode" is the mode list\'s')
if len(jumpers) != 5 or len(selectors) != 1 or combo is None:
    sys.exit(1)
selector = selectors[0]

# Every mode chosen from the keyboard: Tab to the list, then the arrow keys.
key("Tab")
check(wait_for(lambda: states(combo).contains(pyatspi.STATE_FOCUSED), 5), "Tab reaches the mode list")
positions = set()
for index, (text, closed, side) in enumerate(MODES):
    if index > 0:
        key("Down")
    if not check(wait_for(lambda: combo.name == text, 5), f'the list shows "{text}" (it shows "{combo.name}")'):
        continue
    reads = [1 if states(jumpers[name]).contains(pyatspi.STATE_CHECKED) else 0 for name in JUMPERS]
    check(reads == closed, f"{text}: the jumpers read checked {reads}, the drawing has {closed}")
    description = selector.description
    want = f"Shunt on the {side} side" if side else "Open, no shunt"
    check(description == want, f'{text}: the selector says "{description}"')
    positions.add(description)
check(len(positions) == 3, "the selector tells its three positions apart")

# Back to "RS 232 Mode", then "RS485 TERM" toggled through its action.
for _ in range(6):
    key("Up")
check(wait_for(lambda: combo.name == "RS 232 Mode", 5), "the list is back at RS 232 Mode")
pump()
announced.clear()
do_action(jumpers["RS485 TERM"], "Toggle")
check(wait_for(lambda: combo.name == "RS 485 Four Wire Mode-TERM", 5),
      f'toggling "RS485 TERM" gives "RS 485 Four Wire Mode-TERM" (the list shows "{combo.name}")')
check(states(jumpers["RS485 TERM"]).contains(pyatspi.STATE_CHECKED), '"RS485 TERM" reads checked')
check(wait_for(lambda: heard("object:state-changed:checked", "RS485 TERM", 1), 5), '"RS485 TERM" is announced checked')
check(wait_for(lambda: heard("object:property-change:accessible-description", selector.name), 5),
      "the selector's new position is announced")
check(wait_for(lambda: heard("object:selection-changed", "RS 485 Four Wire Mode-TERM"), 5),
      "the mode list's new choice is announced")

print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
