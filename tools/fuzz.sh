#!/bin/sh
# Fuzzes the readers of outside input with libFuzzer (Debian's clang, which
# the script installs like the other packages): the XML text parser, the
# XMLX snapshot reader, the ini files, the text tables, the container
# reader, the DBF engine's files and expressions, the page store, the
# combined-ranking texts, the certificate placeholders, the reference files,
# "license.xml", old-format entry lists, DSV lists, Lenex files and timing
# heat files, each for a bounded time. (The native tree builds the same
# entries with a replay main and runs their seeds: tests/fuzz/CMakeLists.txt.)
#   tools/fuzz.sh [seconds per target, default 60]
# The build lives in build/fuzz, the growing corpus in build/fuzz/corpus/<kind>,
# findings in build/fuzz/findings/<kind>. An input that once failed goes into
# tests/fuzz/regressions/<kind>/, which test_base replays in both trees.
set -eu
cd "$(dirname "$0")/.."
per=${1:-60}
# clang and its libFuzzer runtime, installed like the other packages.
./tools/setup-deps.sh fuzz </dev/null
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTV_FUZZ=ON -DTV_SANITIZE=OFF >/dev/null
cmake --build build/fuzz
kinds="text snapshot ini table container dbf dbf_expr pagestore kombi certificate refdata license oldentries dsv lenex heatfile"
for kind in $kinds; do
    mkdir -p "build/fuzz/corpus/$kind" "build/fuzz/findings/$kind" "tests/fuzz/regressions/$kind"
done
for kind in $kinds; do
    if [ -d "tests/fuzz/seeds/$kind" ]; then cp "tests/fuzz/seeds/$kind"/* "build/fuzz/corpus/$kind/"; fi
done
build/fuzz/tests/fuzz/fuzz_make_seeds tests/fuzz/seeds/text build/fuzz/corpus/snapshot

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
status=0
for kind in $kinds; do
    case $kind in
        text|snapshot) program="fuzz_xml_$kind"; extra="-dict=tests/fuzz/xml.dict" ;;
        *) program="fuzz_$kind"; extra="" ;;
    esac
    echo "fuzz: $kind for $per s"
    # shellcheck disable=SC2086
    "build/fuzz/tests/fuzz/$program" -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 $extra -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$kind/" \
        "build/fuzz/corpus/$kind" "tests/fuzz/regressions/$kind" || status=1
done
[ $status = 0 ] && echo "fuzz: no findings" || echo "fuzz: findings in build/fuzz/findings" >&2
exit $status
