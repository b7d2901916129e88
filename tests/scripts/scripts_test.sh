#!/bin/sh
# The two commands as a newcomer meets them: ./tavena without a display, and
# the package set-up with an interrupted dpkg, without password-less sudo,
# and for the fuzz script. The system's package tools are replaced by stubs
# on PATH that log what they are asked.
#   scripts_test.sh <source root>
set -u
ROOT=$(cd "$1" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tvscripts.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
STUBS="$WORK/bin"
LOG="$WORK/log"
mkdir -p "$STUBS"
export STUBS LOG
failures=0
fail() {
    echo "FAIL: $1" >&2
    failures=$((failures + 1))
}

# 1. Without a display ./tavena says what is needed before it installs or
#    builds anything.
out=$(cd "$WORK" && env -u DISPLAY sh "$ROOT/tavena" 2>&1)
rc=$?
[ $rc -ne 0 ] || fail "tavena without a display exits 0"
echo "$out" | grep -q "DISPLAY is not set" || fail "tavena without a display says nothing: $out"
echo "$out" | grep -q "Xvfb" || fail "tavena does not say how to get a display: $out"

# 2. The package set-up, over stubs.
cat >"$STUBS/id" <<'S'
#!/bin/sh
echo 1000
S
cat >"$STUBS/dpkg-query" <<'S'
#!/bin/sh
for last; do :; done
if grep -qx "$last" "$STUBS/missing" 2>/dev/null; then exit 1; fi
printf 'install ok installed'
S
cat >"$STUBS/dpkg" <<'S'
#!/bin/sh
echo "dpkg $*" >>"$LOG"
case "$1" in
    --audit) cat "$STUBS/audit" 2>/dev/null ;;
    --configure) rm -f "$STUBS/audit" ;;
esac
S
cat >"$STUBS/apt-get" <<'S'
#!/bin/sh
echo "apt-get $*" >>"$LOG"
[ -f "$STUBS/audit" ] && { echo "E: dpkg was interrupted"; exit 100; }
case " $* " in
    *" update "*) echo "Reading package lists..." ;;
    *" install "*)
        for p; do
            case "$p" in -*|install|Dpkg::*) continue ;; esac
            echo "Get:1 http://deb.debian.org/debian bookworm/main $p"
            echo "Setting up $p ..."
            grep -vx "$p" "$STUBS/missing" >"$STUBS/missing.new"
            mv "$STUBS/missing.new" "$STUBS/missing"
        done ;;
esac
S
cat >"$STUBS/sudo" <<'S'
#!/bin/sh
echo "sudo $*" >>"$LOG"
if [ "$1" = -n ]; then
    shift
    [ -f "$STUBS/sudo-ok" ] || exit 1
fi
[ "$1" = true ] && exit 0
exec "$@"
S
chmod +x "$STUBS"/*
setup() {
    : >"$LOG"
    env PATH="$STUBS:$PATH" sh "$ROOT/tools/setup-deps.sh" "$@" </dev/null 2>&1
}

# 2a. Without password-less sudo and without a terminal: name the script.
echo cmake >"$STUBS/missing"
rm -f "$STUBS/sudo-ok" "$STUBS/audit"
out=$(setsid -w sh -c 'env PATH="$STUBS:$PATH" sh "$0/tools/setup-deps.sh" </dev/null 2>&1' "$ROOT")
rc=$?
[ $rc -ne 0 ] || fail "set-up without sudo exits 0"
echo "$out" | grep -q "as root.*tools/setup-deps.sh" || fail "set-up does not name the script: $out"
grep -q "apt-get" "$LOG" && fail "set-up without sudo ran apt-get"

# 2b. An interrupted install is finished first; progress shows.
echo cmake >"$STUBS/missing"
echo "The following packages are only half configured" >"$STUBS/audit"
touch "$STUBS/sudo-ok"
out=$(setup)
rc=$?
[ $rc -eq 0 ] || fail "set-up after an interrupted install fails: $out"
grep -q "dpkg --configure -a" "$LOG" || fail "set-up does not repair dpkg"
[ "$(grep -n 'dpkg --configure' "$LOG" | head -n 1 | cut -d: -f1)" -lt "$(grep -n 'apt-get.*install' "$LOG" | head -n 1 | cut -d: -f1)" ] ||
    fail "dpkg is repaired after the install"
echo "$out" | grep -q "Setting up cmake" || fail "no progress shown: $out"

# 2c. The fuzz script's packages: clang and its runtime.
printf 'clang\nlibclang-rt-dev\n' >"$STUBS/missing"
out=$(setup fuzz)
[ $? -eq 0 ] || fail "set-up of the fuzz packages fails: $out"
grep -q "install.*clang.*libclang-rt-dev" "$LOG" || fail "clang is not installed: $(cat "$LOG")"

# 3. Wine gets a UTF-8 locale where the host has none; a locale of the
#    user's own is kept. Each case: the environment, then the character set
#    Wine sees (LC_ALL, else LC_CTYPE, else LANG).
while IFS='|' read -r given expected; do
    got=$(env -i PATH="$PATH" $given sh -c \
        '. "$0/tools/wine-env.sh"; echo "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}"' "$ROOT")
    [ "$got" = "$expected" ] || fail "wine locale for '$given': '$got', not '$expected'"
done <<'CASES'
|C.UTF-8
LANG=C|C.UTF-8
LANG=POSIX|C.UTF-8
LANG=de_DE.UTF-8 LC_ALL=C|C.UTF-8
LANG=de_DE.UTF-8|de_DE.UTF-8
LC_CTYPE=en_US.UTF-8|en_US.UTF-8
LC_ALL=C.UTF-8|C.UTF-8
CASES

[ $failures -eq 0 ] && echo "scripts: all checks passed"
exit $failures
