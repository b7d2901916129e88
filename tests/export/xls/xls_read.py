#!/usr/bin/python3
"""Reads a workbook that the program wrote with xlrd, an independent reader,
and prints what it found, one tab-separated line each, for the export tests
to compare with what they wrote:

    biff <version>
    sheet <index> <name> <rows> <columns>
    cell <sheet> <row> <column> <kind> <value> <bold> <colour> <background> <number format> <fill>

kind is text, number or blank; a text value has tabs and line ends escaped
as \\t, \\r, \\n and backslashes doubled; a number is printed with repr;
bold is the font's bold flag as xlrd reads it, colour and background are
palette indexes (the font colour and the fill's background colour), number
format is the cell's format text, and fill is the palette index of the colour
the cell is filled with (the pattern colour; 0 when the cell has no fill
pattern).

    xls_read.py <file> [--values]   --values: without formats (faster)
"""
import sys

import xlrd


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r")
            .replace("\n", "\\n"))


def main():
    path = sys.argv[1]
    formats = "--values" not in sys.argv[2:]
    book = xlrd.open_workbook(path, formatting_info=formats, on_demand=False)
    out = sys.stdout
    out.write("biff %d\n" % book.biff_version)
    kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
             xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_EMPTY: "empty"}
    for s in range(book.nsheets):
        sheet = book.sheet_by_index(s)
        out.write("sheet %d\t%s\t%d\t%d\n" % (s, escape(sheet.name), sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                kind = kinds.get(cell.ctype, "other")
                if kind == "empty":
                    continue
                value = repr(float(cell.value)) if kind == "number" else escape(str(cell.value))
                bold = colour = background = fill = 0
                numfmt = ""
                if formats:
                    xf = book.xf_list[cell.xf_index]
                    font = book.font_list[xf.font_index]
                    bold = 1 if font.bold else 0
                    colour = font.colour_index
                    background = xf.background.background_colour_index
                    if xf.background.fill_pattern:
                        fill = xf.background.pattern_colour_index
                    numfmt = book.format_map[xf.format_key].format_str
                out.write("cell\t%d\t%d\t%d\t%s\t%s\t%d\t%d\t%d\t%s\t%d\n" %
                          (s, r, c, kind, value, bold, colour, background, escape(numfmt), fill))
    return 0


if __name__ == "__main__":
    sys.exit(main())
