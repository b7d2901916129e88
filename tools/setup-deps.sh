#!/bin/sh
# Installs the Debian packages that the builds and tests need, when missing.
#   tools/setup-deps.sh            the packages of ./tavena and ./test
#   tools/setup-deps.sh fuzz       also clang and its libFuzzer runtime
# Runs as root, or through sudo: without a password when sudo allows it,
# else asking for the password on the terminal. Without either it names the
# packages and says to run this script as root. A package install that was
# interrupted before (dpkg left half done) is finished first.
set -eu

PKGS="cmake ninja-build g++ python3 \
g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools \
wine wine64 xvfb xauth x11-utils libz-mingw-w64-dev zlib1g-dev googletest lzma-dev \
python3-dbfread python3-dbf libbenchmark-dev libsqlite3-dev libxml2-dev libxml2-utils tidy unrtf qpdf poppler-utils \
libminizip-dev dpkg-dev unzip python3-xlrd"
# HTTP of the result upload: cpp-httplib (the Windows build compiles the
# single header of its Debian source package, fetched below).
PKGS="$PKGS libcpp-httplib-dev"
# node: the Lenex writers' tests read their files with js-lenex, which
# tools/setup-jslenex.sh fetches over HTTPS with the system's certificates.
PKGS="$PKGS nodejs ca-certificates"
# socat: the pseudo-terminal pair between a Wine COM port and the Colorado
# console simulator of the timing tests.
PKGS="$PKGS socat"
# clang-format: the tests check that every C++ file is as it leaves it.
PKGS="$PKGS clang-format"
if [ "${1:-}" = fuzz ]; then
    PKGS="$PKGS clang libclang-rt-dev"
fi

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# minizip's C sources for the mingw-w64 build (the native build links
# libminizip-dev): Debian's source package, unpacked once into this folder,
# which the build's TV_MINIZIP_DIR names.
MINIZIP_DIR=/usr/local/src/tavena-minizip
MINIZIP_FILES="ioapi.c ioapi.h unzip.c unzip.h zip.c zip.h crypt.h"
need_minizip=""
[ -f "$MINIZIP_DIR/zip.c" ] || need_minizip=yes
# cpp-httplib's single header for the mingw-w64 build (Debian's binary
# package holds only the declarations of its shared library).
HTTPLIB_DIR=/usr/local/src/tavena-httplib
need_httplib=""
[ -f "$HTTPLIB_DIR/httplib.h" ] || need_httplib=yes
[ -z "$missing" ] && [ -z "$need_minizip" ] && [ -z "$need_httplib" ] && exit 0

SCRIPT="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
count=$(echo $missing | wc -w)
[ -n "$need_minizip" ] && [ "$count" = 0 ] && missing=" (minizip sources)"
[ -n "$need_httplib" ] && [ "$count" = 0 ] && missing="$missing (cpp-httplib sources)"
if [ "$(id -u)" = 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
elif command -v sudo >/dev/null 2>&1 && (: </dev/tty) 2>/dev/null; then
    # The callers run this script without input; the password comes from
    # the terminal.
    echo "setup: $count Debian packages are missing:$missing"
    echo "setup: sudo asks for your password to install them"
    if ! sudo -v </dev/tty; then
        echo "setup: sudo failed; install the packages by running as root: $SCRIPT" >&2
        exit 1
    fi
    SUDO="sudo -n"
else
    echo "setup: missing packages:$missing" >&2
    echo "setup: run this script as root to install them: $SCRIPT" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# An install that was interrupted leaves dpkg half done, and apt refuses to
# work until it is finished.
if [ -n "$(dpkg --audit 2>/dev/null || true)" ] ||
    [ -n "$(ls -A /var/lib/dpkg/updates 2>/dev/null || true)" ]; then
    echo "setup: finishing an interrupted package install (dpkg --configure -a)"
    $SUDO dpkg --configure -a </dev/null
fi
if [ "$count" != 0 ]; then
    echo "setup: installing $count Debian packages (this takes a few minutes):$missing"
    echo "setup: reading the package lists"
    $SUDO apt-get update -q </dev/null | tail -n 1
    # One line per package as it is fetched and set up.
    $SUDO apt-get install -y -q -o Dpkg::Use-Pty=0 $missing </dev/null |
        grep --line-buffered -E '^(Get:|Setting up|Unpacking|E:)' || true
    still=""
    for p in $missing; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            still="$still $p"
        fi
    done
    if [ -n "$still" ]; then
        echo "setup: these packages could not be installed:$still" >&2
        exit 1
    fi
fi
# apt-get source needs source entries: those of the binary entries, added
# once.
source_entries() {
    if ! grep -rqs -e '^deb-src' -e '^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        # Both forms of the entries: deb822 files and one-line lists.
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && sed -n 's/^Types: deb$/Types: deb-src/; /^#/d; p' "$f" && echo
        done >/tmp/tavena-deb-src.sources
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
        done >/tmp/tavena-deb-src.list
        [ -s /tmp/tavena-deb-src.sources ] &&
            $SUDO cp /tmp/tavena-deb-src.sources /etc/apt/sources.list.d/tavena-deb-src.sources
        [ -s /tmp/tavena-deb-src.list ] &&
            $SUDO cp /tmp/tavena-deb-src.list /etc/apt/sources.list.d/tavena-deb-src.list
        rm -f /tmp/tavena-deb-src.sources /tmp/tavena-deb-src.list
        $SUDO apt-get update -q </dev/null | tail -n 1
    fi
}
if [ -n "$need_minizip" ]; then
    echo "setup: fetching the sources of minizip for the Windows build"
    source_entries
    work=$(mktemp -d)
    (cd "$work" && apt-get source -q minizip </dev/null >/dev/null 2>&1) || true
    src=$(ls -d "$work"/minizip-*/ 2>/dev/null | head -n 1)
    if [ -z "$src" ] || [ ! -f "$src/zip.c" ]; then
        rm -rf "$work"
        echo "setup: the sources of minizip could not be fetched (apt-get source minizip)" >&2
        exit 1
    fi
    $SUDO mkdir -p "$MINIZIP_DIR"
    for f in $MINIZIP_FILES; do
        $SUDO cp "$src/$f" "$MINIZIP_DIR/$f"
    done
    rm -rf "$work"
fi
if [ -n "$need_httplib" ]; then
    echo "setup: fetching the sources of cpp-httplib for the Windows build"
    source_entries
    work=$(mktemp -d)
    (cd "$work" && apt-get source -q cpp-httplib </dev/null >/dev/null 2>&1) || true
    src=$(ls -d "$work"/cpp-httplib-*/ 2>/dev/null | head -n 1)
    if [ -z "$src" ] || [ ! -f "$src/httplib.h" ]; then
        rm -rf "$work"
        echo "setup: the sources of cpp-httplib could not be fetched (apt-get source cpp-httplib)" >&2
        exit 1
    fi
    $SUDO mkdir -p "$HTTPLIB_DIR"
    $SUDO cp "$src/httplib.h" "$HTTPLIB_DIR/httplib.h"
    rm -rf "$work"
fi
echo "setup: done"
