"""Starts the Orca screen reader with its speech written to a log instead of a speech server.

Usage: orca_logged.py LOG SETTINGS_DIR
Runs inside the D-Bus session of the program under test (DISPLAY set, accessibility bus on).
Orca writes every utterance as a line "SPEECH OUTPUT: '...'" to its debug file before it
hands it to the speech server; here no speech server is asked for (with none reachable Orca
waits for one at start), braille is off, the debug file is written line by line so that a
reader of the log sees each utterance at once, and SETTINGS_DIR keeps Orca's settings away
from the user's. Only this session's Orca runs: other Orca instances are left alone.
"""
import builtins
import sys

log_path, settings_dir = sys.argv[1], sys.argv[2]
real_open = builtins.open


def open_line_buffered(path, mode="r", *args, **kwargs):
    # Orca opens its debug file once, for writing: that one is flushed at each line.
    if path == log_path and "w" in mode:
        return real_open(path, mode, buffering=1)
    return real_open(path, mode, *args, **kwargs)


builtins.open = open_line_buffered

import orca.settings  # noqa: E402
import orca.speech  # noqa: E402

orca.settings.enableBraille = False


def speech_without_server(*args, **kwargs):
    orca.speech.debug.println(orca.speech.debug.LEVEL_INFO, "SPEECH: logged only, no speech server", True)


orca.speech.init = speech_without_server

launcher = "/usr/bin/orca"
sys.argv = [launcher, "-u", settings_dir, "--debug-file=" + log_path]
scope = {"__name__": "orca_launcher", "__file__": launcher}
with real_open(launcher) as source:
    exec(compile(source.read(), launcher, "exec"), scope)
# The launcher would look for other running Orcas and stop or refuse because of them.
scope["otherOrcas"] = lambda: []
sys.exit(scope["main"]())
