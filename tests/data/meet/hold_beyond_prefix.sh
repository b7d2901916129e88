#!/bin/sh
# The hold of a meet folder beyond one Wine prefix: a program in a second
# prefix (its own wineserver, as another user of the computer or another
# computer on a share would have) and a native program on the same folder
# are refused while one holds it, with the holder's names, and the folder
# does not change; once the holder lets go, the other one takes the hold.
# Windows' sharing is kept by each prefix's server alone; the lock of the
# hold byte is kept as the host's record lock, which all of them see.
#
#   hold_beyond_prefix.sh <win test_data.exe> <native test_data> <dir of the second prefix>
#
# The programs are the tests MeetHoldProgram.* (meethold_roles_test.cpp)
# of the win and the native tree. The second prefix is made once under the
# given folder (tools/wine-prefix.sh); its server is ended when the test
# ends. Every program runs with its output in a file of the test's own
# folder, never on the test's output (a server started there would hold it
# open past the test), and every wait is bounded. Exit 77 (skipped) without
# the native tree.
set -u
WIN_EXE=$1
NATIVE=$2
mkdir -p "$3"
SECOND_DIR=$(cd "$3" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../../.." && pwd)
FIRST_PREFIX=${WINEPREFIX:-$(cd "$(dirname "$WIN_EXE")/.." && pwd)/wineprefix}
SECOND_PREFIX="$SECOND_DIR/wineprefix"
. "$ROOT/tools/wine-env.sh"

if [ ! -x "$NATIVE" ]; then
    echo "skipped: no native test program $NATIVE (build the native tree first)"
    exit 77
fi

WORK=$(mktemp -d /tmp/tavena-holdprefix.XXXXXX)
HOLDER=""
cleanup() {
    : >"$WORK/done"
    if [ -n "$HOLDER" ]; then
        # The holder ends at the word above; a holder that does not is ended.
        i=0
        while kill -0 "$HOLDER" 2>/dev/null && [ $i -lt 300 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        kill "$HOLDER" 2>/dev/null
    fi
    WINEPREFIX="$SECOND_PREFIX" timeout 60 wineserver -k </dev/null >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# The second prefix, made once (wineboot waits for nothing of the first).
if ! timeout 400 "$ROOT/tools/wine-prefix.sh" "$SECOND_DIR" </dev/null >"$WORK/prefix.log" 2>&1; then
    cat "$WORK/prefix.log"
    echo "FAILED: the second prefix could not be made"
    exit 1
fi

CUP="$WORK/Cup"
mkdir -p "$CUP"
printf 'table' >"$CUP/wkdef.dbf"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
export TAVENA_HOLD_FOLDER="$(winpath "$CUP")"
export TAVENA_HOLD_READY="$(winpath "$WORK/ready")"
export TAVENA_HOLD_DONE="$(winpath "$WORK/done")"
tree() { (cd "$CUP" && find . -type f | sort | xargs md5sum); }

# One program (first, second or native), its output kept in the log.
run() {
    where=$1
    shift
    case $where in
    first) set -- env WINEPREFIX="$FIRST_PREFIX" wine "$WIN_EXE" "$@" ;;
    second) set -- env WINEPREFIX="$SECOND_PREFIX" wine "$WIN_EXE" "$@" ;;
    native) set -- "$NATIVE" "$@" ;;
    esac
    timeout 240 "$@" </dev/null >>"$WORK/programs.log" 2>&1
}

# Holder on one side, every other side refused, then the next one holds.
round() {
    holder=$1
    shift
    rm -f "$WORK/ready" "$WORK/done"
    run "$holder" --gtest_filter=MeetHoldProgram.HoldsTheFolder &
    HOLDER=$!
    i=0
    while [ ! -f "$WORK/ready" ] && kill -0 "$HOLDER" 2>/dev/null && [ $i -lt 2400 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if [ ! -f "$WORK/ready" ]; then
        fail "the $holder program did not hold the folder"
        return
    fi
    before=$(tree)
    for other in "$@"; do
        echo "--- $other program, the $holder holding" >>"$WORK/programs.log"
        run "$other" --gtest_filter=MeetHoldProgram.IsRefusedTheFolder ||
            fail "the $other program was not refused while the $holder program held the folder"
        [ "$(tree)" = "$before" ] ||
            fail "the folder changed when the $other program was refused"
    done
    : >"$WORK/done"
    wait "$HOLDER" || fail "the $holder program failed while holding"
    HOLDER=""
}

round first second native
round second first native
round native first second

if [ "$failed" != 0 ]; then
    echo "--- what the programs wrote:"
    cat "$WORK/programs.log"
    exit 1
fi
echo "the hold refused every other program: three holders, six refusals"
exit 0
