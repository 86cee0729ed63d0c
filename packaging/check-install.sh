#!/usr/bin/env bash
# The install test: installs the build into a temporary DESTDIR under the prefix /usr, as
# the Debian package does, and checks what a desktop sees there.
#
#   check-install.sh CMAKE BUILD_DIR DESKTOP_ID PROGRAM VERSION "16;22;...;256"
#
# * exactly the expected files are installed, nothing from the build tree;
# * the desktop entry and the AppStream metainfo pass desktop-file-validate and
#   appstreamcli (no network), and they name the installed program and icon;
# * every hicolor PNG is a PNG with alpha of the size its folder names;
# * the installed program, started from a directory outside the build tree on Qt's
#   offscreen platform, gets as far as showing its window.
set -euo pipefail

cmake=$1 build=$2 id=$3 program=$4 version=$5
IFS=';' read -r -a sizes <<<"$6"

fail() { echo "install test: $*" >&2; exit 1; }

tmp=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
usr="$tmp/root/usr"

# --- the installed files -------------------------------------------------------------------
expected=("bin/$program"
          "share/applications/$id.desktop"
          "share/metainfo/$id.metainfo.xml"
          "share/doc/$program/copyright"
          "share/doc/$program/changelog.gz"
          "share/man/man1/$program.1.gz"
          "share/icons/hicolor/scalable/apps/$id.svg")
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
(cd "$tmp/root" && find . -mindepth 1 ! -type d | sed 's|^\./usr/||' | sort) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" >&2 ||
  fail "the installed files differ from the expected ones (- expected, + installed)"
[ -x "$usr/bin/$program" ] || fail "bin/$program is not executable"
for f in "share/doc/$program/changelog.gz" "share/man/man1/$program.1.gz"; do
  gzip -t "$usr/$f" || fail "$f is not a gzip file"
done
if readelf -d "$usr/bin/$program" | grep -E 'R(UN)?PATH' >&2; then
  fail "the installed program carries a library search path"
fi

# --- desktop entry --------------------------------------------------------------------------
desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$tmp/dfv.log" 2>&1 || { cat "$tmp/dfv.log" >&2; fail "desktop-file-validate failed"; }
if grep -Eiq 'error|warning' "$tmp/dfv.log"; then cat "$tmp/dfv.log" >&2; fail "desktop-file-validate complains"; fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "$program" ] || fail "Exec is '$(entry Exec)', want '$program'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', want '$id'"
[ "$(entry StartupWMClass)" = "$program" ] ||
  fail "StartupWMClass is '$(entry StartupWMClass)', want the window class '$program'"

# --- metainfo -------------------------------------------------------------------------------
metainfo="$usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "appstreamcli validate failed"; }
appstreamcli validate-tree --no-net --strict "$usr" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "appstreamcli validate-tree failed"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide the binary $program"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "the newest release in the metainfo is '$newest', the project is $version"

# --- icons ----------------------------------------------------------------------------------
be32() { od -An -tu1 -j "$2" -N 4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
for s in "${sizes[@]}"; do
  png="$usr/share/icons/hicolor/${s}x${s}/apps/$id.png"
  [ "$(od -An -tx1 -N 16 "$png" | tr -d ' \n')" = "89504e470d0a1a0a0000000d49484452" ] ||
    fail "$png is not a PNG file"
  w=$(be32 "$png" 16) h=$(be32 "$png" 20)
  [ "$w" -eq "$s" ] && [ "$h" -eq "$s" ] || fail "$png is ${w}x${h}, want ${s}x${s}"
  colour=$(od -An -tu1 -j 25 -N 1 "$png" | tr -d ' ')
  [ "$colour" -eq 6 ] || [ "$colour" -eq 4 ] || fail "$png has no alpha channel (colour type $colour)"
done
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

# --- start the installed program ------------------------------------------------------------
# It has shown a window once Qt makes the first backing store, which Qt reports on its
# qt.qpa.backingstore logging category. Its other output is kept for the failure report.
mkdir "$tmp/cwd" && mkfifo "$tmp/stderr"
(cd "$tmp/cwd" && exec env QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 \
   QT_LOGGING_RULES="qt.qpa.backingstore.debug=true" "$usr/bin/$program" >/dev/null 2>"$tmp/stderr") &
pid=$!
shown=0
while IFS= read -r -t 60 line; do
  printf '%s\n' "$line" >>"$tmp/run.log"
  case $line in qt.qpa.backingstore*) shown=1; break ;; esac
done <"$tmp/stderr"
if [ "$shown" -ne 1 ]; then
  cat "$tmp/run.log" >&2 2>/dev/null || true
  fail "the installed program did not show its window"
fi
# Killed by us: SIGTERM, or SIGPIPE when it wrote after the reader above had gone.
kill "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 143 ] || [ "$status" -eq 141 ] || { cat "$tmp/run.log" >&2; fail "the installed program ended by itself (status $status)"; }
echo "install test: ${#expected[@]} files installed and checked; the program starts"
