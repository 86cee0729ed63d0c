#!/bin/sh
# The layer check itself: a small tree that keeps the rule passes, and each breach added to
# it on its own is caught and named.
check=$(cd "$(dirname "$0")" && pwd)/check-layers.sh
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail=0

fixture() {
  rm -rf "$tmp/tree" && mkdir -p "$tmp/tree"
  cd "$tmp/tree" || exit 2
  mkdir -p toolkit driver setupctrls backends/headless backends/qt packaging app examples/host
  printf '#include <vector>\n#include "toolkit/Classes.h"\n' >toolkit/Forms.cpp
  printf '#include "toolkit/Forms.h"\n' >driver/Driver.cpp
  printf '#include "toolkit/Forms.h"\n#include "driver/Driver.h"\n#include "setupctrls/Panel.h"\n' >setupctrls/Panel.cpp
  printf '#include "toolkit/Platform.h"\n#include "backends/headless/Headless.h"\n' >backends/headless/Headless.cpp
  printf '#include <QWidget>\n#include "toolkit/Platform.h"\n#include "backends/qt/QtPlatform.h"\n' >backends/qt/QtPlatform.cpp
  printf '#include <QIcon>\n#include "packaging/Icon.h"\n' >packaging/Icon.cpp
  printf '#include "setupctrls/Panel.h"\n#include "app/MainForm.h"\n' >app/MainForm.cpp
  printf '#include <QApplication>\n#include "backends/qt/QtProgram.h"\n#include "packaging/Icon.h"\n#include "app/MainForm.h"\n' >app/main.cpp
  printf '#include "setupctrls/Panel.h"\n#include "backends/qt/QtPlatform.h"\n#include "examples/host/Host.h"\n' >examples/host/Host.cpp
}

# expect FILE LINE: the line added to FILE breaks the rule
expect() {
  fixture
  printf '%s\n' "$2" >>"$1"
  if out=$("$check" "$tmp/tree"); then
    echo "not caught: $2 in $1"; fail=1
  elif ! printf '%s\n' "$out" | grep -q "^$1: "; then
    echo "caught, but not named in $1: $out"; fail=1
  fi
}

fixture
out=$("$check" "$tmp/tree") || { echo "a tree that keeps the rule was refused:"; echo "$out"; fail=1; }

expect toolkit/Forms.cpp '#include "setupctrls/Panel.h"'
expect toolkit/Forms.cpp '#include "Classes.h"'
expect toolkit/Forms.cpp '#include <QObject>'
expect driver/Driver.cpp '#include "setupctrls/Panel.h"'
expect setupctrls/Panel.cpp '#include "app/MainForm.h"'
expect setupctrls/Panel.cpp '#include "backends/qt/QtPlatform.h"'
expect backends/headless/Headless.cpp '#include "backends/qt/QtPlatform.h"'
expect backends/qt/QtPlatform.cpp '#include "setupctrls/Panel.h"'
expect app/MainForm.cpp '#include "backends/qt/QtPlatform.h"'
expect app/MainForm.cpp '#include <QString>'
expect examples/host/Host.cpp '#include "app/MainForm.h"'
exit $fail
