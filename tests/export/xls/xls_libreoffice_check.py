#!/usr/bin/python3
"""The optional second outside check of the spreadsheet writer (too heavy
for the test command): runs the native export tests, which hand every
workbook they read back with xlrd to a folder as well, converts each one to
CSV with LibreOffice headless and compares the CSV with the cells xlrd
reads. Texts must be equal, numbers equal as numbers, and a cell xlrd reads
as blank or absent must be empty in the CSV.

    tests/export/xls/xls_libreoffice_check.py [build folder]   (default build/native)

Skips (exit 0, with a note) when soffice is not installed. Exit 1 on any
difference.
"""
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile

import xlrd


def same(a, b):
    if a == b:
        return True
    try:
        return float(a) == float(b)
    except ValueError:
        return False


def check(path, outdir):
    subprocess.run(["soffice", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", outdir, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
    with open(name, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    faults = []
    for r in range(max(sheet.nrows, len(rows))):
        for c in range(max(sheet.ncols, len(rows[r]) if r < len(rows) else 0)):
            want = ""
            if r < sheet.nrows and c < sheet.ncols:
                cell = sheet.cell(r, c)
                want = "" if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) else str(cell.value)
            got = rows[r][c] if r < len(rows) and c < len(rows[r]) else ""
            if not same(want, got):
                faults.append("%s row %d column %d: xlrd %r, LibreOffice %r" % (path, r, c, want, got))
    return faults


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/native"
    if shutil.which("soffice") is None:
        print("xls_libreoffice_check: soffice not installed, nothing checked")
        return 0
    keep = tempfile.mkdtemp(prefix="tavena-xls-")
    try:
        env = dict(os.environ, TV_XLS_KEEP=keep)
        subprocess.run([os.path.join(build, "tests", "test_export"), "--gtest_brief=1"],
                       env=env, check=True)
        faults = []
        files = sorted(glob.glob(os.path.join(keep, "*.xls")))
        for path in files:
            faults += check(path, keep)
        for f in faults[:50]:
            print(f)
        print("xls_libreoffice_check: %d workbooks, %d differences" % (len(files), len(faults)))
        return 1 if faults else 0
    finally:
        shutil.rmtree(keep, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
