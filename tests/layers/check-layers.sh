#!/bin/sh
# The layer rule, checked on the sources under ROOT (default: the project):
#   toolkit            includes only toolkit
#   driver             toolkit and driver
#   setupctrls         toolkit, driver and setupctrls
#   backends/headless  toolkit and backends/headless
#   backends/qt        toolkit and backends/qt (and Qt)
#   packaging          packaging (and Qt)
#   app                toolkit, driver, setupctrls and app; the program's executable
#                      (app/main.cpp, app/CommandLineTools.cpp) also backends/qt, packaging
#                      and Qt
#   examples/X         toolkit, driver, setupctrls, backends, examples/X; a main.cpp also Qt
# No layer below backends/qt includes a Qt header, and every project include names its
# folder ("toolkit/Forms.h"), so a reader sees the layer of each header.
# Prints every breach and exits 1 if there is one.
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
status=0
breach() { echo "$1: includes $2 ($3)"; status=1; }
# An executable's own sources: a main.cpp, or a file MAIN_FILES names (a path from ROOT).
is_main() {
  [ "$(basename "$1")" = main.cpp ] && return 0
  for f in $MAIN_FILES; do [ "$1" = "$f" ] && return 0; done
  return 1
}

check() {  # check DIR "allowed prefixes" QT(yes/no/main)
  dir=$1; allowed=$2; qt=$3
  [ -d "$dir" ] || return 0
  find "$dir" \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$file" | while read -r inc; do
      name=${inc#?}; name=${name%?}
      case $inc in
        \<Q*)
          case $qt in
            yes) ;;
            main) is_main "$file" || echo "$file: includes $inc (no Qt in this layer)" ;;
            *) echo "$file: includes $inc (no Qt in this layer)" ;;
          esac ;;
        \"*)
          ok=no
          case $name in */*) ;; *) echo "$file: includes $inc (name the header's folder)"; continue ;; esac
          for prefix in $allowed; do
            case $name in "$prefix"/*) ok=yes ;; esac
          done
          if [ $ok = no ] && [ "$qt" = main ] && is_main "$file"; then
            for prefix in $MAIN_EXTRA; do case $name in "$prefix"/*) ok=yes ;; esac; done
          fi
          [ $ok = yes ] || echo "$file: includes $inc (not a layer below $dir)" ;;
      esac
    done
  done
}

out=$(
  MAIN_EXTRA=""
  check toolkit "toolkit" no
  check driver "toolkit driver" no
  check setupctrls "toolkit driver setupctrls" no
  check backends/headless "toolkit backends/headless" no
  check backends/qt "toolkit backends/qt" yes
  check packaging "packaging" yes
  MAIN_EXTRA="backends/qt packaging"
  MAIN_FILES="app/CommandLineTools.cpp"
  check app "toolkit driver setupctrls app" main
  MAIN_FILES=""
  for ex in examples/*/; do
    ex=${ex%/}
    [ -d "$ex" ] && check "$ex" "toolkit driver setupctrls backends $ex" main
  done
)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
exit 0
