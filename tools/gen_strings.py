#!/usr/bin/env python3
"""Turns the string table source into its two build forms.

    gen_strings.py <strings.txt> <out.rc> <out.cpp> <out.h> [<names.h>]

strings.txt holds one text per line: the id, optionally a space and a name,
a TAB, the text (UTF-8). Inside a text, \\n, \\r, \\t and \\\\ stand for a line
feed, carriage return, TAB and a backslash. Empty lines and lines starting
with '#' are skipped.

out.rc is the STRINGTABLE of the resource script in code page 1252; out.cpp is
the same table for the native build (resTableText); out.h lists every id as
IDS_<id> so that the compiler refuses an id the table lacks; names.h lists
the named texts as IDS_<name>, so that the code names the texts it uses
(a header of its own: naming a text leaves out.h as it was).
"""
import re
import sys


def decode(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            esc = {'n': '\n', 'r': '\r', 't': '\t', '\\': '\\'}
            if n not in esc:
                sys.exit(f"{where}: unknown escape \\{n}")
            out.append(esc[n])
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def main():
    src, out_rc, out_cpp, out_h = sys.argv[1:5]
    out_names = sys.argv[5] if len(sys.argv) > 5 else None
    table = {}
    names = {}
    with open(src, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip('\r\n')
            if not line or line.startswith('#'):
                continue
            where = f"{src}:{lineno}"
            if '\t' not in line:
                sys.exit(f"{where}: expected id<TAB>text")
            head, text = line.split('\t', 1)
            m = re.fullmatch(r'(\d+)(?: ([A-Z][A-Z0-9_]*))?', head)
            if not m:
                sys.exit(f"{where}: expected an id and an optional name before the TAB")
            ident = int(m.group(1))
            if m.group(2):
                if m.group(2) in names:
                    sys.exit(f"{where}: name {m.group(2)} given twice")
                names[m.group(2)] = ident
            if not 0 < ident < 65536:
                sys.exit(f"{where}: id out of range")
            if ident in table:
                sys.exit(f"{where}: id {ident} given twice")
            raw = decode(text, where)
            try:
                table[ident] = raw.encode('cp1252')
            except UnicodeEncodeError:
                sys.exit(f"{where}: text has a character outside code page 1252")

    ids = sorted(table)
    with open(out_rc, 'wb') as f:
        f.write(b'#pragma code_page(1252)\r\nSTRINGTABLE\r\nBEGIN\r\n')
        for i in ids:
            body = bytearray()
            for b in table[i]:
                if b == 0x22:
                    body += b'""'
                elif b == 0x5C:
                    body += b'\\\\'
                elif b < 0x20:
                    body += b'\\%03o' % b
                else:
                    body.append(b)
            f.write(b'    %d, "' % i + bytes(body) + b'"\r\n')
        f.write(b'END\r\n')

    with open(out_cpp, 'w', encoding='ascii') as f:
        f.write('// Generated from resources/strings.txt; do not edit.\n')
        f.write('#include "resources/strtab.h"\n\nnamespace {\n')
        f.write('const StringTableEntry kTable[] = {\n')
        for i in ids:
            # A hex escape would swallow the hex digits after it: close the
            # literal behind each escape.
            lit = ''.join(c if 0x20 <= ord(c) < 0x7F and c not in '"\\?' else '\\x%02x""' % ord(c)
                          for c in table[i].decode('latin-1'))
            f.write(f'    {{{i}, "{lit}"}},\n')
        f.write('};\n}  // namespace\n\n')
        f.write('const StringTableEntry* resTableEntries(int* count)\n{\n')
        f.write('    *count = static_cast<int>(sizeof kTable / sizeof kTable[0]);\n')
        f.write('    return kTable;\n}\n')

    with open(out_h, 'w', encoding='ascii') as f:
        f.write('// Generated from resources/strings.txt; do not edit.\n#pragma once\n')
        f.write('enum StringId : int {\n')
        for i in ids:
            f.write(f'    IDS_{i} = {i},\n')
        f.write('};\n')

    if out_names:
        with open(out_names, 'w', encoding='ascii') as f:
            f.write('// Generated from resources/strings.txt; do not edit.\n#pragma once\n\n')
            f.write('#include "resources/string_ids.h"\n\n')
            f.write('enum StringName : int {\n')
            for name, i in sorted(names.items(), key=lambda item: (item[1], item[0])):
                f.write(f'    IDS_{name} = IDS_{i},\n')
            f.write('};\n')


if __name__ == '__main__':
    main()
