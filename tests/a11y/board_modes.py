"""What the AT-SPI test and the Orca test share: the jumpers of "Mode Settings", the modes
of its list with the jumpers each closes and the selector's side, and the check lines."""

# The two-pin jumpers in reading order.
JUMPERS = ["RS485 Mode TX", "RS485 Mode RX", "RS485 TERM", "RS 485 TxRx+", "RS 485 TxRx-"]
# The mode list's entries, the jumpers the drawing shows closed for each (in JUMPERS order)
# and the selector's side (None: open).
MODES = [
    ("RS 232 Mode", [0, 0, 0, 0, 0], "RS232"),
    ("RS 422 Mode", [0, 0, 0, 0, 0], "RS422/RS485"),
    ("RS 485 Two Wire Mode", [1, 1, 0, 1, 1], "RS422/RS485"),
    ("RS 485 Two Wire Mode-TERM", [1, 1, 1, 1, 1], "RS422/RS485"),
    ("RS 485 Four Wire Mode", [1, 0, 0, 0, 0], "RS422/RS485"),
    ("RS 485 Four Wire Mode-TERM", [1, 0, 1, 0, 0], "RS422/RS485"),
    ("Channel Disabled", [0, 0, 0, 0, 0], None),
]

failures = []


def check(ok, what):
    """Prints the check's line; a failed one is kept in `failures`."""
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok
