#!/usr/bin/env python3
"""The program's answers without a window, run as a user runs them on a machine without a
display (no DISPLAY, QT_QPA_PLATFORM naming the X11 platform, a fresh home):

  * --modes prints seven blocks (a name, then six lines of jumper words); --format=csv and
    tsv print the same as a table that a CSV reader reads back and writes out unchanged;
  * --mode finds a mode by its full name or a part of it, and refuses a part that fits
    several modes or none with status 2 and one line naming the modes;
  * --sheet writes a PDF (one A4 page whose text holds every mode's words, Letter where the
    locale's paper is Letter), a PNG (300 dots per inch) and an SVG (XML holding the words);
  * a sheet that cannot be written (a name without one of the three endings, a directory, a
    missing or unwritable folder, a file size limit standing in for a full disk) is one line
    on stderr with status 1, and leaves the folder as it was;
  * nothing is written under the home or the temporary directory.

Usage: command_line_tools.py <program> <version>
"""
import csv
import io
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

program, version = os.path.abspath(sys.argv[1]), sys.argv[2]
name = "corvel2-settings"
failures = []
work = tempfile.mkdtemp(prefix="settings-cli-")
home, tmp, out = (os.path.join(work, d) for d in ("home", "tmp", "out"))
for d in (home, tmp, out):
    os.mkdir(d)
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR")}
env.update(QT_QPA_PLATFORM="xcb", HOME=home, TMPDIR=tmp, LC_ALL="C.UTF-8")


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures.append(what)


def run(*args, limit=None):
    def limited():
        # A file size limit stands in for a full disk: writes past it fail with EFBIG.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return subprocess.run([program, *args], env=env, cwd=out, capture_output=True, text=True, timeout=60,
                          preexec_fn=limited if limit else None)


# ---- the modes in words -------------------------------------------------------------------
modes = run("--modes")
check("--modes status 0, nothing on stderr", modes.returncode == 0 and modes.stderr == "", modes.stderr)
blocks = [b.split("\n") for b in modes.stdout.rstrip("\n").split("\n\n")]
names = [b[0] for b in blocks]
check("--modes prints seven blocks of a name and six indented lines",
      len(blocks) == 7 and all(len(b) == 7 and all(l.startswith("  ") for l in b[1:]) for b in blocks), modes.stdout)
check("--modes ends with Channel Disabled, its selector open", blocks[-1] == [
    "Channel Disabled", "  RS485 Mode TX off", "  RS485 Mode RX off", "  RS485 TERM off", "  RS 485 TxRx+ off",
    "  RS 485 TxRx- off", "  selector open"], blocks[-1])

for fmt, delimiter in (("csv", ","), ("tsv", "\t")):
    r = run("--modes", "--format=" + fmt)
    rows = list(csv.reader(io.StringIO(r.stdout, newline=""), delimiter=delimiter))
    again = io.StringIO()
    csv.writer(again, delimiter=delimiter, lineterminator="\n").writerows(rows)
    check(f"--format={fmt}: read and written back by a CSV module, unchanged", r.returncode == 0 and again.getvalue() == r.stdout,
          r.stdout)
    header, body = rows[0], rows[1:]
    check(f"--format={fmt}: a header and a row a mode, a column a jumper",
          header[0] == "Mode" and len(header) == 7 and [row[0] for row in body] == names and all(len(row) == 7 for row in body),
          repr(rows))
    # Each cell says what the block's line says.
    words = [[(f"{col} {val}" if val in ("on", "off") else "selector open" if val == "open" else "selector on the " + val)
              for col, val in zip(header[1:], row[1:])] for row in body]
    check(f"--format={fmt}: the cells are the words of --modes", words == [[l.strip() for l in b[1:]] for b in blocks], repr(words))

# A value in the next argument or after '=', and Qt's own options do not matter.
r = run("--format", "csv", "--mode", "disabled", "-platform", "xcb")
check("--format csv --mode disabled -platform xcb", r.returncode == 0 and r.stdout.splitlines()[1].startswith("Channel Disabled,"),
      r.stdout + r.stderr)

for query, index in (("RS 485 Two Wire Mode-TERM", 3), ("485 two wire term", 3), ("two wire term", 3),
                     ("485 TWO wire", 2), ("rs232", 0), ("Four Wire Mode-term", 5), ("channel", 6)):
    r = run("--mode", query)
    check(f'--mode "{query}" prints {names[index]}', r.returncode == 0 and r.stdout == "\n".join(blocks[index]) + "\n",
          r.stdout + r.stderr)

for query, says in (("485", "fits more than one mode"), ("wire", "fits more than one mode"), ("rs 999", "no mode is called"),
                    ("", "no mode is called")):
    r = run("--mode=" + query)
    lines = r.stderr.splitlines()
    check(f'--mode "{query}": status 2, one line naming every mode',
          r.returncode == 2 and r.stdout == "" and len(lines) == 1 and lines[0].startswith(f"{name}: ") and says in lines[0]
          and all(f'"{n}"' in lines[0] for n in names), f"status {r.returncode}, stderr {r.stderr!r}")

for args in (["--mode"], ["--format=xml", "--modes"], ["--format=csv"], ["--sheet="]):
    r = run(*args)
    check(f"{' '.join(args)}: status 2, one line", r.returncode == 2 and len(r.stderr.splitlines()) == 1 and r.stdout == "",
          f"status {r.returncode}, stderr {r.stderr!r}")

# ---- the sheet ------------------------------------------------------------------------------
r = run("--sheet", "all.pdf")
check("--sheet all.pdf", r.returncode == 0 and r.stderr == "" and os.listdir(out) == ["all.pdf"], r.stderr + repr(os.listdir(out)))
info = subprocess.run(["pdfinfo", os.path.join(out, "all.pdf")], capture_output=True, text=True)
check("pdfinfo reads one A4 page", info.returncode == 0 and re.search(r"^Pages: +1$", info.stdout, re.M) and "(A4)" in info.stdout,
      info.stdout + info.stderr)
text = subprocess.run(["pdftotext", "-layout", os.path.join(out, "all.pdf"), "-"], capture_output=True, text=True).stdout
lines = {l.strip() for l in text.splitlines()}
# In columns of three, pdftotext -layout puts a row's lines side by side: every word line
# is found as a column of that text.
columns = {c.strip() for l in text.splitlines() for c in l.split("   ") if c.strip()}
missing = [l.strip() for b in blocks for l in b if l.strip() not in columns]
check("the PDF's text holds every mode's name and words", not missing, repr(missing))
check("the PDF names the program and its version", any(f"{name} {version}" in l for l in lines), text[:400])

# Letter where the locale's paper is Letter: en_US compiled into a locale folder of the
# test's own (LOCPATH), where the locale sources are installed.
locales = os.path.join(work, "locales")
os.mkdir(locales)
made = shutil.which("localedef") and os.path.exists("/usr/share/i18n/locales/en_US") and subprocess.run(
    ["localedef", "-i", "en_US", "-f", "UTF-8", os.path.join(locales, "en_US.UTF-8")], capture_output=True).returncode in (0, 1)
if made and os.path.isdir(os.path.join(locales, "en_US.UTF-8")):
    letter_env = dict(env, LOCPATH=locales, LC_ALL="", LANG="", LC_PAPER="en_US.UTF-8")
    r = subprocess.run([program, "--sheet", "letter.pdf"], env=letter_env, cwd=out, capture_output=True, text=True, timeout=60)
    info = subprocess.run(["pdfinfo", os.path.join(out, "letter.pdf")], capture_output=True, text=True)
    check("a Letter page where the locale's paper is Letter", r.returncode == 0 and "(letter)" in info.stdout,
          r.stderr + info.stdout)
    os.remove(os.path.join(out, "letter.pdf"))
else:
    print("skip the Letter page: the en_US locale cannot be made here (package locales)")

r = run("--sheet", "one.png", "--mode", "two wire term")
with open(os.path.join(out, "one.png"), "rb") as f:
    png = f.read()
chunks, pos = {}, 8
while pos < len(png):
    length, kind = struct.unpack(">I4s", png[pos:pos + 8])
    chunks.setdefault(kind, png[pos + 8:pos + 8 + length])
    pos += 12 + length
width, height = struct.unpack(">II", chunks[b"IHDR"][:8])
ppm_x, ppm_y, unit = struct.unpack(">IIB", chunks.get(b"pHYs", b"\0" * 9))
check("the PNG is a page at 300 dots per inch", r.returncode == 0 and png[:8] == b"\x89PNG\r\n\x1a\n" and unit == 1 and
      abs(ppm_x * 0.0254 - 300) < 0.01 and ppm_x == ppm_y and abs(width - 8.27 * 300) < 3 and abs(height - 11.69 * 300) < 3,
      f"status {r.returncode}, {width}x{height}, pHYs {ppm_x} {ppm_y} {unit}")

r = run("--sheet", "refused.svg", "--mode", "4 wire")
check("--mode '4 wire' is refused (a number is a whole word) and no sheet written",
      r.returncode == 2 and not os.path.exists(os.path.join(out, "refused.svg")), r.stderr)
r = run("--sheet", "one.svg", "--mode", "four wire")
root = ET.parse(os.path.join(out, "one.svg")).getroot()
svg_texts = ["".join(e.itertext()).strip() for e in root.iter() if e.tag.endswith("}text")]
check("the SVG parses and holds the mode's name and words",
      r.returncode == 0 and root.tag == "{http://www.w3.org/2000/svg}svg" and
      all(l.strip() in svg_texts for l in blocks[4]), repr(svg_texts))

# ---- sheets that cannot be written -------------------------------------------------------
folder = os.path.join(out, "errors")
os.mkdir(folder)
os.mkdir(os.path.join(folder, "dir.pdf"))
for kind in ("pdf", "png", "svg"):
    with open(os.path.join(folder, "keep." + kind), "w") as f:
        f.write("the sheet before\n")
cases = [("a name without a sheet's ending", "sheet.jpg", None, "must end in .pdf, .png or .svg"),
         ("a directory", "dir.pdf", None, "is a directory"),
         ("a missing folder", "missing/sheet.pdf", None, "No such file"),
         ("a folder that cannot be written", "/proc/sheet.pdf", None, "")]
if os.getuid() != 0:  # the superuser writes into any folder
    locked = os.path.join(folder, "locked")
    os.mkdir(locked, 0o500)
    cases.append(("a folder without write permission", "locked/sheet.png", None, "Permission denied"))
cases += [(f"a full disk, {kind} over an existing file", "keep." + kind, 64 * 1024, "File too large")
          for kind in ("pdf", "png", "svg")]
before = sorted(os.listdir(folder))
for what, path, limit, says in cases:
    r = subprocess.run([program, "--sheet", path], env=env, cwd=folder, capture_output=True, text=True, timeout=60,
                       preexec_fn=(lambda l=limit: (signal.signal(signal.SIGXFSZ, signal.SIG_IGN),
                                                    resource.setrlimit(resource.RLIMIT_FSIZE, (l, l)))) if limit else None)
    lines = r.stderr.splitlines()
    check(f"{what}: status 1, one line", r.returncode == 1 and len(lines) == 1 and
          lines[0].startswith(f"{name}: cannot write {path}: ") and says in lines[0], f"status {r.returncode}, stderr {r.stderr!r}")
    kept = all(open(os.path.join(folder, "keep." + k)).read() == "the sheet before\n" for k in ("pdf", "png", "svg"))
    check(f"{what}: the folder as it was", sorted(os.listdir(folder)) == before and kept, repr(sorted(os.listdir(folder))))
if os.getuid() != 0:
    os.chmod(locked, 0o700)

check("nothing written under the home or the temporary directory", os.listdir(home) == [] and os.listdir(tmp) == [],
      repr(os.listdir(home)) + repr(os.listdir(tmp)))
shutil.rmtree(work)
sys.exit(1 if failures else 0)
