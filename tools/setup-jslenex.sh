#!/bin/sh
# Installs the js-lenex package from the npm registry into build/jslenex,
# when it is not there yet: the outside reader that the Lenex writers' tests
# run with node (tests/exchange/lenex/lenex_check.mjs). Never committed. The
# packages and their checksums are those of tools/jslenex.lock, fetched by
# tools/fetch_npm.py, so that the set-up needs no npm. Exits non-zero when
# the install fails; the tests then skip the check and say so.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="$ROOT/build/jslenex"
VERSION=0.0.7
[ -f "$DIR/node_modules/js-lenex/package.json" ] &&
    grep -q "\"version\": \"$VERSION\"" "$DIR/node_modules/js-lenex/package.json" && exit 0
mkdir -p "$DIR"
python3 "$ROOT/tools/fetch_npm.py" "$ROOT/tools/jslenex.lock" "$DIR"
