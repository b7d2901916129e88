#!/usr/bin/env python3
"""Checks that every C++ file of the tree is as clang-format leaves it
(the rules of .clang-format) and that no line runs past 100 columns.

    check_format.py <source root>        check the tree
    check_format.py --fix <source root>  format the files that are not
    check_format.py --self-test          check the checker itself

clang-format keeps a string literal or a comment whole, so a line it
cannot break is told as well: such a line is split by hand.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ('app', 'base', 'bench', 'controls', 'data', 'db', 'engine', 'exchange', 'export',
           'lists', 'resources', 'tests', 'timing', 'tools')
SUFFIXES = ('.cpp', '.h')
COLUMN_LIMIT = 100
BATCH = 40


def source_files(root):
    """The C++ files of the tree's folders, sorted, as paths from the root."""
    found = []
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in files:
                if name.endswith(SUFFIXES):
                    found.append(os.path.relpath(os.path.join(base, name), root))
    return sorted(found)


def long_lines(root, path):
    """(line number, columns) of every line of a file past the limit."""
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        return [(n, len(line.rstrip('\n'))) for n, line in enumerate(f, 1)
                if len(line.rstrip('\n')) > COLUMN_LIMIT]


def unformatted(tool, root, paths):
    """The files of one batch that clang-format would change."""
    run = subprocess.run([tool, '--dry-run', '--Werror', '--style=file'] + paths, cwd=root,
                         capture_output=True, text=True)
    if run.returncode == 0:
        return []
    return [p for p in paths if p + ':' in run.stderr or os.path.join(root, p) + ':' in run.stderr]


def check(tool, root, fix=False):
    """The complaints about the tree, one line each (none when it is clean)."""
    paths = source_files(root)
    batches = [paths[i:i + BATCH] for i in range(0, len(paths), BATCH)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        bad = [p for found in pool.map(lambda b: unformatted(tool, root, b), batches)
               for p in found]
    if fix and bad:
        subprocess.run([tool, '-i', '--style=file'] + bad, cwd=root, check=True)
        bad = [p for b in [bad[i:i + BATCH] for i in range(0, len(bad), BATCH)]
               for p in unformatted(tool, root, b)]
    complaints = ['%s: not as clang-format leaves it (tools/check_format.py --fix .)' % p
                  for p in bad]
    for p in paths:
        complaints += ['%s:%d: %d columns, over %d' % (p, n, cols, COLUMN_LIMIT)
                       for n, cols in long_lines(root, p)]
    return complaints


def find_tool():
    tool = shutil.which('clang-format')
    if not tool:
        sys.exit('check_format: clang-format is missing (tools/setup-deps.sh installs it)')
    return tool


def self_test(tool):
    """A clean file passes; a misformatted one and a long line are told."""
    with tempfile.TemporaryDirectory() as root:
        here = os.path.dirname(os.path.abspath(__file__))
        shutil.copy(os.path.join(here, '..', '.clang-format'), root)
        os.makedirs(os.path.join(root, 'base'))
        clean = os.path.join(root, 'base', 'clean.cpp')
        with open(clean, 'w') as f:
            f.write('int one()\n{\n    return 1;\n}\n')
        assert check(tool, root) == [], check(tool, root)
        with open(os.path.join(root, 'base', 'crooked.h'), 'w') as f:
            f.write('int two() {  return 2; }\n')
        with open(os.path.join(root, 'base', 'wide.cpp'), 'w') as f:
            f.write('// ' + 'x' * 98 + '\n')
        found = check(tool, root)
        assert any(c.startswith('base/crooked.h: not as') for c in found), found
        assert 'base/wide.cpp:1: 101 columns, over 100' in found, found
        assert not any('clean.cpp' in c for c in found), found
        fixed = check(tool, root, fix=True)
        assert not any('crooked.h' in c for c in fixed), fixed
    print('check_format: self-test passed')


def main(args):
    tool = find_tool()
    if args == ['--self-test']:
        self_test(tool)
        return 0
    fix = args[:1] == ['--fix']
    if fix:
        args = args[1:]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    complaints = check(tool, args[0], fix)
    for c in complaints:
        print(c)
    if complaints:
        print('check_format: %d complaint(s)' % len(complaints))
        return 1
    print('check_format: every file is formatted, no line over %d columns' % COLUMN_LIMIT)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
