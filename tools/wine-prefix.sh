#!/bin/sh
# Makes the Wine prefix of a build directory once: wine-prefix.sh <build dir>
set -eu
BUILD="$(cd "$1" && pwd)"
export WINEPREFIX="$BUILD/wineprefix"
. "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
if [ ! -f "$WINEPREFIX/.tavena-ready" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
    touch "$WINEPREFIX/.tavena-ready"
fi
# The GUI test programs run without a window manager: their windows are not
# managed, else Wine waits two seconds for a manager whenever one is hidden.
# The program itself stays managed for ./tavena on a desktop.
names=$(cd "$BUILD/tests" 2>/dev/null && ls wintest_*.exe 2>/dev/null | sort | tr '\n' ' ' || true)
if [ -n "$names" ] && [ "$names" != "$(cat "$WINEPREFIX/.tavena-unmanaged" 2>/dev/null || true)" ]; then
    for exe in $names; do
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\X11 Driver" /v Managed /t REG_SZ \
            /d N /f >/dev/null 2>&1 </dev/null
    done
    wineserver -w
    echo "$names" > "$WINEPREFIX/.tavena-unmanaged"
fi
