#!/bin/sh
# Fuzzes the DBF engine with libFuzzer (Debian's clang) under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   tools/fuzz-dbf.sh [seconds] [files|expr]     default 60 seconds, files
# files: the readers. Inputs are a 4-byte little-endian length, the ".dbf"
#   bytes, then the ".dbt" bytes (db/dbf/dbffuzz.h); seeded with a table
#   written by python-dbf.
# expr: the expression parser and evaluator, as expression, tag, query and
#   relation; seeded with the expressions the meet tables use.
# Findings land in build/fuzz-dbf (build/fuzz-dbf-expr); replay one as an
# ordinary test in tests/db/dbf/dbf_corrupt_test.cpp (dbf_expr_test.cpp).
set -eu
cd "$(dirname "$0")/.."
# clang and its libFuzzer runtime, installed like the other packages.
./tools/setup-deps.sh fuzz </dev/null
SECONDS_TO_RUN="${1:-60}"
TARGET="${2:-files}"
SOURCES="db/dbf/*.cpp base/text/codepage.cpp base/text/cp437.cpp base/files/hostpath.cpp tests/support/clock_double.cpp"
if [ "$TARGET" = expr ]; then
    OUT=build/fuzz-dbf-expr
    mkdir -p "$OUT/corpus"
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
        tests/fuzz/dbf_expr_fuzzer.cpp $SOURCES -o "$OUT/dbf_expr_fuzzer"
    i=0
    for seed in "STR(10000+Nr)+STR(10000+Nr)+Name" \
        "STR(10000000000+Nr,12,0)+STR(10000000+RECNO(),9,0)" \
        "UPPER(Name)-UPPER(Name)" "UPPER(Name)+'.'+UPPER(Name)" \
        "ALLTRIM(Name)+'xYz' = '3xYz'" "Nr=5 .AND. Geld>0 .AND. Name='3'" \
        ".NOT. Flag .OR. Datum = '2024'" "Nr,Name" "STR(Geld,9,2)" "RECNO()" "-Geld"; do
        i=$((i + 1))
        printf '%s' "$seed" >"$OUT/corpus/seed$i"
    done
    cd "$OUT"
    ./dbf_expr_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=512 -rss_limit_mb=2048 \
        -artifact_prefix=./ corpus
    exit 0
fi
OUT=build/fuzz-dbf
mkdir -p "$OUT/corpus"
# shellcheck disable=SC2086
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
    tests/fuzz/dbf_fuzzer.cpp $SOURCES -o "$OUT/dbf_fuzzer"
# Seed: a table with every field type and a memo, written by python-dbf.
/usr/bin/python3 tests/db/dbf/dbf_outside_check.py write "$OUT"
/usr/bin/python3 -c "
import struct, sys
d = open(sys.argv[1] + '/pydbf.dbf', 'rb').read()
m = open(sys.argv[1] + '/pydbf.dbt', 'rb').read()
open(sys.argv[1] + '/corpus/seed', 'wb').write(struct.pack('<I', len(d)) + d + m)" "$OUT"
cd "$OUT"
./dbf_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -rss_limit_mb=2048 \
    -artifact_prefix=./ corpus
