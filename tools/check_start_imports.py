#!/usr/bin/env python3
"""The libraries that a Windows program loads at start (its import table):
every one costs start-up time, more so under Wine, so only those that the
first paint needs may stand there; the others are delay-loaded
(cmake/DelayImports.cmake).

    check_start_imports.py program.exe LIBRARY...

Exits 1 and names the libraries when the program loads any other at start,
2 when the file is no PE image."""
import struct
import sys


def start_imports(data):
    """The names of the libraries in the import table of a PE image."""
    if data[:2] != b"MZ":
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]
    table = optional + optional_size
    spans = []
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address %#x lies in no section" % rva)

    names = []
    if import_rva == 0:
        return names
    at = offset(import_rva)
    while True:
        entry = struct.unpack_from("<IIIII", data, at)
        if not any(entry):
            return names
        name = offset(entry[3])
        names.append(data[name:data.index(b"\0", name)].decode("ascii"))
        at += 20


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip())
        return 2
    try:
        with open(argv[1], "rb") as f:
            names = start_imports(f.read())
    except (OSError, ValueError, struct.error) as e:
        print("%s: %s" % (argv[1], e))
        return 2
    allowed = {a.lower().removesuffix(".dll") for a in argv[2:]}
    extra = sorted(n for n in names if n.lower().removesuffix(".dll") not in allowed)
    if extra:
        print("%s loads at start: %s (delay-load them in cmake/DelayImports.cmake)"
              % (argv[1], ", ".join(extra)))
        return 1
    print("%s loads at start: %s" % (argv[1], ", ".join(names)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
