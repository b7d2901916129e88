#!/bin/sh
# Installs the js-lenex package from the npm registry into build/jslenex,
# when it is not there yet: the outside reader that the Lenex writers' tests
# run with node (tests/exchange/lenex/lenex_check.mjs). Never committed. Exits
# non-zero when npm is missing or the install fails; the tests then skip
# the check and say so.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="$ROOT/build/jslenex"
VERSION=0.0.7
[ -f "$DIR/node_modules/js-lenex/package.json" ] &&
    grep -q "\"version\": \"$VERSION\"" "$DIR/node_modules/js-lenex/package.json" && exit 0
command -v npm >/dev/null 2>&1 || { echo "setup-jslenex: npm is missing" >&2; exit 1; }
mkdir -p "$DIR"
# npm trusts only the certificates built into node; the system's store also
# holds the authorities a site adds (a proxy that inspects TLS), which a
# cleared environment no longer names.
set --
if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    set -- --cafile /etc/ssl/certs/ca-certificates.crt
fi
# A registry that cannot be reached ends the install within minutes
# instead of holding the set-up.
npm install --prefix "$DIR" --no-audit --no-fund --no-save --loglevel=error \
    --fetch-retries=1 --fetch-timeout=60000 "$@" "js-lenex@$VERSION"
