#!/bin/sh
# Installs the Debian packages that the builds and tests need, when missing.
# Runs as root, or through sudo when that is available without a password.
set -eu

PKGS="cmake ninja-build g++ python3 \
g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools \
wine wine64 xvfb xauth x11-utils libz-mingw-w64-dev zlib1g-dev googletest lzma-dev \
python3-dbfread python3-dbf libbenchmark-dev libxml2-utils tidy unrtf"

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
if [ "$(id -u)" = 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    echo "setup: missing packages:$missing (run this script as root)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq </dev/null
$SUDO apt-get install -y -qq $missing </dev/null >/dev/null
