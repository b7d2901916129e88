#!/usr/bin/env python3
"""Checks that every path the README and ARCHITECTURE.md name exists, and
that every row of their tables has the cells of its table's head.

    check_doc_paths.py <source root>     check the two documents
    check_doc_paths.py --self-test       check the checker itself

A path is a text in backticks that starts with one of the tree's top
folders and holds a "/" ("exchange/dsv/", `lists/core/listprint.cpp`,
`data/queries/qry*.h`). A "*" stands for any characters of one name, as in
a shell; a path that ends in "/" names a folder. Texts in backticks that
are not paths (function names, settings, commands) are passed over.

A table row with more or fewer cells than its head is text pasted into the
wrong table: the rows of one table land in another and still name paths
that exist.
"""
import glob
import os
import re
import sys

DOCUMENTS = ('README.md', 'ARCHITECTURE.md')
TOP_FOLDERS = ('app', 'base', 'bench', 'cmake', 'controls', 'data', 'db', 'engine', 'exchange',
               'export', 'lists', 'refdata', 'resources', 'tests', 'timing', 'tools')
TICKED = re.compile(r'`([^`\s]+)`')


def named_paths(text):
    """The paths a document names, in order, without repeats."""
    seen = []
    for token in TICKED.findall(text):
        token = token.rstrip('.,;:')
        head = token.split('/', 1)[0]
        if '/' not in token or head not in TOP_FOLDERS:
            continue
        if token not in seen:
            seen.append(token)
    return seen


def missing_paths(root, paths):
    """The paths of the list that name nothing in the tree."""
    missing = []
    for path in paths:
        pattern = os.path.join(root, path.rstrip('/'))
        hits = glob.glob(pattern)
        if path.endswith('/'):
            hits = [h for h in hits if os.path.isdir(h)]
        if not hits:
            missing.append(path)
    return missing


def cell_count(line):
    """The cells of a table line; a "|" inside backticks is text."""
    outside = re.sub(r'`[^`]*`', '', line.strip())
    return outside.strip('|').count('|') + 1


def ragged_rows(text):
    """(line number, cells, cells of the head) of every table row whose
    cells differ from its table's head."""
    ragged = []
    head = None
    for number, line in enumerate(text.splitlines(), 1):
        if not line.lstrip().startswith('|'):
            head = None
            continue
        cells = cell_count(line)
        if head is None:
            head = cells
        elif cells != head:
            ragged.append((number, cells, head))
    return ragged


def check(root):
    failures = 0
    for name in DOCUMENTS:
        with open(os.path.join(root, name), encoding='utf-8') as f:
            text = f.read()
        for path in missing_paths(root, named_paths(text)):
            print(f'{name}: names `{path}`, which does not exist')
            failures += 1
        for number, cells, head in ragged_rows(text):
            print(f'{name}:{number}: a table row of {cells} cells under a head of {head}')
            failures += 1
    return failures


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'exchange', 'dsv'))
        open(os.path.join(root, 'exchange', 'dsv', 'dsvread.h'), 'w').close()
        text = ('`exchange/dsv/` `exchange/dsv/dsvread.h`, `exchange/dsv/dsv*.h` '
                '`exchange/lenex/` `exchange/dsvread.h` `dsvReadList` `a/b` '
                '`exchange/dsv/dsvread.h/`')
        paths = named_paths(text)
        assert paths == ['exchange/dsv/', 'exchange/dsv/dsvread.h', 'exchange/dsv/dsv*.h',
                         'exchange/lenex/', 'exchange/dsvread.h',
                         'exchange/dsv/dsvread.h/'], paths
        assert missing_paths(root, paths) == ['exchange/lenex/', 'exchange/dsvread.h',
                                              'exchange/dsv/dsvread.h/']
    table = ('| a | b |\n|---|---|\n| `x|y` | z |\n| `cmd` | c | `app/` | d |\n| e |\n'
             'text\n| one |\n|---|\n| two |\n')
    assert ragged_rows(table) == [(4, 4, 2), (5, 1, 2)], ragged_rows(table)
    print('self-test passed')
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == '--self-test':
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    failures = check(sys.argv[1])
    if failures:
        print(f'{failures} path(s) named but missing or table row(s) out of shape')
        return 1
    print('every path named exists, every table row fits its head')
    return 0


if __name__ == '__main__':
    sys.exit(main())
