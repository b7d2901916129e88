#!/bin/sh
# Fuzzes the readers of outside input with libFuzzer (Debian's clang): the
# XML text parser and the XMLX snapshot reader, each for a bounded time.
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
for kind in text snapshot; do
    mkdir -p "build/fuzz/corpus/$kind" "build/fuzz/findings/$kind" "tests/fuzz/regressions/$kind"
done
cp tests/fuzz/seeds/text/* build/fuzz/corpus/text/
build/fuzz/tests/fuzz/fuzz_make_seeds tests/fuzz/seeds/text build/fuzz/corpus/snapshot

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
status=0
for kind in text snapshot; do
    echo "fuzz: $kind for $per s"
    "build/fuzz/tests/fuzz/fuzz_xml_$kind" -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -dict=tests/fuzz/xml.dict -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$kind/" \
        "build/fuzz/corpus/$kind" "tests/fuzz/regressions/$kind" || status=1
done
[ $status = 0 ] && echo "fuzz: no findings" || echo "fuzz: findings in build/fuzz/findings" >&2
exit $status
