#!/bin/sh
# Runs a Windows program of the win build under Wine, in the build's own prefix.
# The prefix is made by the test command before the first run (tools/wine-prefix.sh).
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$(pwd)/wineprefix}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
