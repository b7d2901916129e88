#!/bin/sh
# Makes the Wine prefix of a build directory once: wine-prefix.sh <build dir>
set -eu
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.tavena-ready" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
    touch "$WINEPREFIX/.tavena-ready"
fi
