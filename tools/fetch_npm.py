#!/usr/bin/env python3
"""Puts the packages of a lock file from the npm registry into a folder's
node_modules, each checked against its sha512 before anything of it is
unpacked. No package code runs: the packages of the lock file have no install
scripts.

    fetch_npm.py LOCKFILE FOLDER

LOCKFILE lines: "name version integrity"; "#" starts a comment. The whole set
lands or nothing: it is unpacked beside FOLDER/node_modules and moved in at
the end. Exits 1 with a line saying why."""

import base64
import hashlib
import io
import os
import shutil
import sys
import tarfile
import tempfile
import urllib.request

REGISTRY = os.environ.get("TAVENA_NPM_REGISTRY", "https://registry.npmjs.org")
TIMEOUT = 60  # seconds per request: an unreachable registry ends the set-up soon
MAX_BYTES = 32 << 20  # no package of the set comes near this


def read_lock(path):
    packages = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, version, integrity = line.split()
            if "/" in name or name.startswith(".") or not integrity.startswith("sha512-"):
                raise ValueError(f"{path}: unexpected line: {line}")
            packages.append((name, version, integrity))
    return packages


def fetch(name, version, integrity):
    url = f"{REGISTRY}/{name}/-/{name}-{version}.tgz"
    with urllib.request.urlopen(url, timeout=TIMEOUT) as answer:
        data = answer.read(MAX_BYTES + 1)
    if len(data) > MAX_BYTES:
        raise ValueError(f"{url}: larger than {MAX_BYTES} bytes")
    digest = base64.b64encode(hashlib.sha512(data).digest()).decode()
    if "sha512-" + digest != integrity:
        raise ValueError(f"{url}: its checksum is not the one of the lock file")
    return data


def unpack(data, target):
    """Unpacks the package's "package/" folder into target; refuses links and
    any name that would land outside it."""
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        for member in tar.getmembers():
            parts = member.name.replace("\\", "/").split("/")
            if len(parts) < 2 or any(p in ("", ".", "..") for p in parts[1:]):
                continue
            if not (member.isfile() or member.isdir()):
                raise ValueError(f"{member.name}: neither a file nor a folder")
            path = os.path.join(target, *parts[1:])
            if member.isdir():
                os.makedirs(path, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with tar.extractfile(member) as src, open(path, "wb") as dst:
                shutil.copyfileobj(src, dst)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    lock, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".node_modules.", dir=folder)
    try:
        for name, version, integrity in read_lock(lock):
            unpack(fetch(name, version, integrity), os.path.join(work, name))
        final = os.path.join(folder, "node_modules")
        if os.path.exists(final):
            shutil.rmtree(final)
        os.rename(work, final)
    except (OSError, ValueError, tarfile.TarError) as e:
        print(f"fetch_npm: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
