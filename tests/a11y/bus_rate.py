"""Events per second on the accessibility bus: the example host calibrating against a plain
Qt program rewriting a list of four lines at the same rate (plain_list.cpp).

Usage: bus_rate.py SECONDS HOST PLAIN -- runs inside a D-Bus session where Orca listens (so
that programs tell the bus what a screen reader hears). Each program in turn: started,
its work started (the host: the "Inputs A" marker pressed, then its popup's Start button),
then the event signals on the accessibility bus counted for SECONDS. Exits 0 when the host
sends at most four times what the plain program sends, plus five a second.
"""
import re
import subprocess
import sys
import time

import pyatspi

from board_modes import check, failures

SECONDS, HOST, PLAIN = float(sys.argv[1]), sys.argv[2], sys.argv[3]


def the_app(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def wait_for(predicate, seconds=30.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.1)
    return None


def find(root, predicate):
    found = pyatspi.findAllDescendants(root, predicate)
    return found[0] if found else None


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    return False


def bus_address():
    out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.a11y.Bus.GetAddress"], capture_output=True, text=True).stdout
    return out.strip()


def count_events(seconds):
    """The event signals on the accessibility bus during `seconds`."""
    monitor = subprocess.run(["timeout", str(seconds), "dbus-monitor", "--address", bus_address(),
                              "type='signal',interface='org.a11y.atspi.Event.Object'",
                              "type='signal',interface='org.a11y.atspi.Event.Window'",
                              "type='signal',interface='org.a11y.atspi.Event.Focus'"],
                             capture_output=True, text=True)
    return len(re.findall(r"^signal .*interface=org\.a11y\.atspi\.Event\.", monitor.stdout, re.M))


def rate(command, host):
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = wait_for(lambda: the_app(program.pid))
        if not check(app is not None, f"{command[0]} is on the bus"):
            return None
        if host:
            marker = wait_for(lambda: find(app, lambda a: a.name == "Inputs A" and a.getRoleName() == "push button"))
            if not check(marker is not None, 'the host shows the marker "Inputs A"'):
                return None
            press(marker)
            popup = wait_for(lambda: next((w for w in app if w.name == "Inputs A" and
                                           w.getState().contains(pyatspi.STATE_SHOWING)), None))
            start = popup and find(popup, lambda a: a.name == "Start" and a.getRoleName() == "push button")
            if not check(start is not None, 'the popup "Inputs A" has its Start button'):
                return None
            press(start)
        time.sleep(1.0)
        return count_events(SECONDS) / SECONDS
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()


host = rate([HOST], True)
plain = rate([PLAIN], False)
if host is not None and plain is not None:
    check(host <= 4 * plain + 5,
          f"calibrating, the host sends {host:.1f} events a second; a plain Qt list at the same rate {plain:.1f}")
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
