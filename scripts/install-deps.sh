#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
# Runs apt-get only as root; otherwise it names what is missing and stops.
set -eu
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
          libjpeg62-turbo-dev qt6-base-dev qt6-svg-dev libgl-dev xvfb xauth openbox xdotool imagemagick x11-utils x11-xserver-utils
          librsvg2-bin libjpeg-turbo-progs fonts-dejavu-core fonts-liberation
          libx11-dev libxtst-dev clang libclang-rt-14-dev
          desktop-file-utils appstream dpkg-dev file poppler-utils
          at-spi2-core dbus-daemon dbus-bin python3-pyatspi)
# Without what they recommend: GNOME's compositor for the test under XWayland (not the
# desktop) and the screen reader for the test that hears it (not the speech stack; the test
# logs what it would say).
bare=(mutter xwayland orca)
missing=() missing_bare=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
for p in "${bare[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing_bare+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_bare[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]} ${missing_bare[*]}" >&2
  echo "Install them with: sudo apt-get install -y ${missing[*]} ${missing_bare[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]} ${missing_bare[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
[ ${#missing[@]} -eq 0 ] || apt-get install -y -qq "${missing[@]}" >/dev/null
[ ${#missing_bare[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${missing_bare[@]}" >/dev/null
