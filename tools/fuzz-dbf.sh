#!/bin/sh
# Fuzzes the DBF engine's readers with libFuzzer (Debian's clang) under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   tools/fuzz-dbf.sh [seconds]     default 60
# Inputs are a 4-byte little-endian length, the ".dbf" bytes, then the ".dbt"
# bytes (db/dbf/dbffuzz.h). Findings land in build/fuzz-dbf; replay one as an
# ordinary test in tests/db/dbf_corrupt_test.cpp.
set -eu
cd "$(dirname "$0")/.."
OUT=build/fuzz-dbf
mkdir -p "$OUT/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
    tests/fuzz/dbf_fuzzer.cpp db/dbf/*.cpp base/codepage.cpp base/hostpath.cpp \
    tests/support/clock_double.cpp -o "$OUT/dbf_fuzzer"
# Seed: a table with every field type and a memo, written by python-dbf.
/usr/bin/python3 tests/db/dbf_outside_check.py write "$OUT"
/usr/bin/python3 -c "
import struct, sys
d = open(sys.argv[1] + '/pydbf.dbf', 'rb').read()
m = open(sys.argv[1] + '/pydbf.dbt', 'rb').read()
open(sys.argv[1] + '/corpus/seed', 'wb').write(struct.pack('<I', len(d)) + d + m)" "$OUT"
cd "$OUT"
./dbf_fuzzer -max_total_time="${1:-60}" -max_len=16384 -rss_limit_mb=2048 \
    -artifact_prefix=./ corpus
