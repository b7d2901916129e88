#!/usr/bin/python3
"""Independent readers check the DBF files the engine writes.

  dbf_outside_check.py check TABLE.dbf EXPECTED.txt
      Reads TABLE.dbf (and its memo file) with dbfread and with python-dbf
      and compares what each sees with EXPECTED.txt, the engine's own view in
      the canonical form below. Prints the differences; exit status 1 if any.
  dbf_outside_check.py write FOLDER
      Writes FOLDER/pydbf.dbf with python-dbf (dBASE III with memo, the form
      it writes): a text with umlauts, an N 10.2 number, a date, a logical, a
      memo, and a second record marked deleted.

Canonical form, one line each, values joined by "|":
  FIELD <name> <type> <length> <decimals>
  REC <values>        records not marked deleted, in file order
  DEL <values>        records marked deleted, in file order
Values: texts and memos without trailing blanks, CR and LF written as \\r
and \\n; numbers as integers, or
with as many decimals as the field has; dates YYYYMMDD; logicals T, F or ?;
empty fields as nothing.

python-dbf 0.96 has no dBASE IV support and refuses duplicate field names:
it reads a copy whose version byte says dBASE III, with memos ignored (their
texts are checked by dbfread alone) and duplicate names numbered.
"""
import datetime
import os
import shutil
import sys
import tempfile
import warnings

warnings.simplefilter("ignore")

import dbf  # noqa: E402
import dbfread  # noqa: E402


def canon(value, ftype, dec):
    if ftype == "L":
        return "T" if value is True else "F" if value is False else "?"
    if value is None:
        return ""
    if ftype in "NF":
        if isinstance(value, str):
            value = value.strip()
            if not value:
                return ""
            value = float(value)
        if dec == 0:
            return str(int(value))
        return "%.*f" % (dec, float(value))
    if ftype == "D":
        return value.strftime("%Y%m%d") if isinstance(value, datetime.date) else str(value)
    if isinstance(value, bytes):
        value = value.decode("cp850")
    return str(value).rstrip(" ").replace("\r", "\\r").replace("\n", "\\n")


def read_dbfread(path):
    table = dbfread.DBF(path, load=True, recfactory=list, char_decode_errors="strict")
    fields = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
    lines = ["FIELD %s %s %d %d" % f for f in fields]
    for tag, records in (("REC", table.records), ("DEL", table.deleted)):
        for rec in records:
            values = [canon(v, f[1], f[3]) for (name, v), f in zip(rec, fields)]
            lines.append(tag + " " + "|".join(values))
    return lines


def read_pydbf(path):
    folder = tempfile.mkdtemp()
    try:
        copy = os.path.join(folder, "copy.dbf")
        shutil.copy(path, copy)
        memo = os.path.splitext(path)[0] + ".dbt"
        with open(copy, "r+b") as f:
            head = bytearray(f.read(32))
            header_len = head[8] | head[9] << 8
            f.seek(0)
            desc = bytearray(f.read(header_len))
            if head[0] == 0x8B:
                desc[0] = 0x83
            seen = set()
            names = []
            for pos in range(32, header_len - 1, 32):
                if desc[pos] == 0x0D:
                    break
                name = bytes(desc[pos:pos + 11]).split(b"\0")[0]
                names.append(name.decode("ascii"))
                if name in seen:
                    new = b"DUP_%d" % len(names)
                    desc[pos:pos + 11] = new.ljust(11, b"\0")
                seen.add(name)
            f.seek(0)
            f.write(desc)
        ignore = head[0] == 0x8B
        if not ignore and os.path.exists(memo):
            shutil.copy(memo, os.path.join(folder, "copy.dbt"))
        table = dbf.Table(copy, ignore_memos=ignore)
        table.open(dbf.READ_ONLY)
        fields = []
        for stored, name in zip(names, table.field_names):
            info = table.field_info(name)
            fields.append((stored, chr(info.field_type), info.length, info.decimal))
        lines = ["FIELD %s %s %d %d" % f for f in fields]
        rows = {"REC": [], "DEL": []}
        for rec in table:
            values = []
            for i, f in enumerate(fields):
                if f[1] == "M" and ignore:
                    values.append(None)
                    continue
                values.append(canon(rec[i], f[1], f[3]))
            rows["DEL" if dbf.is_deleted(rec) else "REC"].append(values)
        table.close()
        for tag in ("REC", "DEL"):
            for values in rows[tag]:
                lines.append((tag, values))
        return lines, ignore
    finally:
        shutil.rmtree(folder)


def compare(reader, got, expected, memo_fields=()):
    problems = []
    if len(got) != len(expected):
        problems.append("%s: %d lines, expected %d" % (reader, len(got), len(expected)))
    for i, (g, e) in enumerate(zip(got, expected)):
        if isinstance(g, tuple):
            tag, values = g
            want = e.split(" ", 1)
            want_values = want[1].split("|") if len(want) > 1 else [""]
            ok = want[0] == tag and len(values) == len(want_values) and all(
                v is None or v == w for v, w in zip(values, want_values))
            g = tag + " " + "|".join("<memo>" if v is None else v for v in values)
        else:
            ok = g.upper() == e.upper() if g.startswith("FIELD") else g == e
        if not ok:
            problems.append("%s line %d:\n  got      %r\n  expected %r" % (reader, i + 1, g, e))
    return problems


def check(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = f.read().split("\n")
    while expected and expected[-1] == "":
        expected.pop()
    problems = compare("dbfread", read_dbfread(path), expected)
    pydbf_lines, _ = read_pydbf(path)
    problems += compare("python-dbf", pydbf_lines, expected)
    for p in problems:
        print(p)
    return 1 if problems else 0


def write(folder):
    path = os.path.join(folder, "pydbf.dbf")
    table = dbf.Table(path, "name C(20); amount N(10,2); day D; flag L; note M",
                      dbf_type="db3", codepage="cp850")
    table.open(dbf.READ_WRITE)
    table.append(("M\u00fcller", 12.5, dbf.Date(2024, 3, 15), True, "Notiz \u00fcber \u00c4rger"))
    table.append(("Gel\u00f6scht", -3.25, None, False, "weg"))
    dbf.delete(table[1])
    table.close()
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        sys.exit(write(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
