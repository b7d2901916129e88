#!/usr/bin/env python3
"""Checks that a comment which sends the reader to a header for a name sends
him to a header that declares that name.

    check_comment_refs.py <source root>     check the tree
    check_comment_refs.py --self-test       check the checker itself

A header is a path ending in ".h" in a comment of a C++ file: from the source
root when it holds a "/" ("db/runtables.h"), else beside the commenting file
("(see listprint.h)"). A name is a code name: camelCase ("dbRunTablesBegin"),
a type of two capitalised words or more ("DbTableRun", "CDataEvent") or a
constant in capitals with "_" ("DB_ERR_IN_USE"); of "A::b" the class A.
Plain words are never names.

What a comment pairs, and what is checked (backticks around either part are
passed over):
- a parenthesis that holds one header and names: "(DbTableRun, db/runtables.h)",
  "(db/runtables.h DbTableRun)": each name;
- a name right before a parenthesis that holds only the header,
  "DbTableRun (db/runtables.h)", and "db/runtables.h: DbTableRun": that name;
- else a sentence (or a clause up to ";") that names one header and names
  outside those forms: at least one of them, for the sentence may name
  things of its own beside what it sends the reader for.
A header declares a name when its code, comments taken out, holds the name as
a word other than in a bare forward declaration ("class X;"). A header that
does not exist is reported too. Comments of the same lines are joined, so a
pointer may wrap.
"""
import os
import posixpath
import re
import sys

TOP_FOLDERS = ('app', 'base', 'bench', 'controls', 'data', 'db', 'engine', 'exchange', 'export',
               'lists', 'resources', 'tests', 'timing', 'tools')
SOURCE_EXT = ('.cpp', '.h', '.c')
HEADER = re.compile(r'(?<![\w/.<])((?:[a-z_][\w]*/)*[a-z_][\w]*\.h)(?![\w/])')
NAME = re.compile(r'(?<![\w:/.])((?:[a-z][a-z0-9]*[A-Z]\w*)|(?:[A-Z][a-z0-9]+[A-Z]\w*)'
                  r'|(?:C[A-Z][a-z]\w*)|(?:[A-Z][A-Z0-9]*_[A-Z0-9_]*))(\*?)(?!\w)')
PAREN = re.compile(r'\(([^()]*)\)')


def comment_blocks(text):
    """(first line number, joined text) of each run of "//" comment lines."""
    blocks = []
    current = []
    start = 0
    for number, line in enumerate(text.splitlines(), 1):
        at = comment_start(line)
        if at is None:
            if current:
                blocks.append((start, ' '.join(current)))
                current = []
            continue
        if not current:
            start = number
        current.append(line[at + 2:].strip())
        # A comment behind code ends its run: the next line's comment is of
        # another statement.
        if line[:at].strip():
            blocks.append((start, ' '.join(current)))
            current = []
    if current:
        blocks.append((start, ' '.join(current)))
    return blocks


def comment_start(line):
    """The column of a "//" that opens a comment, outside string and
    character literals; None when the line has none."""
    at = line.find('//')
    if at < 0:
        return None
    if '"' not in line[:at] and "'" not in line[:at]:
        return at
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == '\\':
                i += 2
                continue
            if c == quote:
                quote = None
        elif c in '"\'':
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and line[i - 1].isalnum() and line[i - 1] not in 'LuU8':
                i += 1
                continue
            quote = c
        elif line.startswith('//', i):
            return i
        i += 1
    return None


def code_only(text):
    """The text of a C++ file without its comments and literals' contents."""
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    lines = []
    for line in text.splitlines():
        at = comment_start(line)
        lines.append(line if at is None else line[:at])
    return '\n'.join(lines)


def names_in(text):
    """The code names of a text; a name followed by "*" (dbfIndex*) stands
    for the names it begins and keeps its "*"."""
    return [m.group(1) + m.group(2) for m in NAME.finditer(text.replace('`', ''))]


def headers_in(text):
    return [m.group(1) for m in HEADER.finditer(text.replace('`', ''))]


def pairs(comment):
    """(header, names, every) of each pointer in a comment's text: every true
    when each name must be declared, false when one is enough."""
    found = []
    text = comment.replace('`', '')
    for sentence in re.split(r'(?<=[.;])\s+', text):
        sentence_headers = headers_in(sentence)
        if not sentence_headers:
            continue
        strict = []
        alone = []
        for m in PAREN.finditer(sentence):
            inside = m.group(1)
            hs = headers_in(inside)
            if len(hs) != 1:
                continue
            names = names_in(inside)
            if names:
                strict.append((hs[0], names, True))
            elif HEADER.fullmatch(re.sub(r'^see\s+', '', inside.strip())):
                alone.append(m)
                before = re.search(r'(\w+)(?:::\w+)?\s*$', sentence[:m.start()])
                if before and NAME.fullmatch(before.group(1)):
                    strict.append((hs[0], [before.group(1)], True))
        for m in re.finditer(HEADER.pattern + r':\s+(\w+\*?)', sentence):
            if NAME.fullmatch(m.group(2)):
                strict.append((m.group(1), [m.group(2)], True))
        found += strict
        if not strict and len(alone) == 1 and len(set(sentence_headers)) == 1:
            # Names in parentheses of their own point elsewhere themselves.
            # Constants in capitals beside a header name message ids and
            # commands more often than what the header is named for.
            names = [n for n in names_in(PAREN.sub(' ', sentence[:alone[0].start()]))
                     if not n[0].isupper() or not n.rstrip('*').isupper()]
            if names:
                found.append((sentence_headers[0], names, False))
    return found


def words_of(text):
    """The words of a file's code, comments and forward declarations
    ("class X;") taken out."""
    code = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', code_only(text))
    code = re.sub(r'^\s*(?:class|struct)\s+\w+\s*;', ' ', code, flags=re.M)
    return set(re.findall(r'\w+', code))


def declared(words, name):
    if name.endswith('*'):
        return any(w.startswith(name[:-1]) for w in words)
    return name in words


class Headers:
    """The headers of the tree and the words their code holds."""

    def __init__(self, root):
        self.root = root
        self.words = {}

    def resolve(self, header, commenting):
        """The header's path from the root, or None when it lies outside the
        tree's folders (a system header) or beside no file of the tree."""
        if '/' in header:
            if header.split('/', 1)[0] not in TOP_FOLDERS:
                return None
            return header
        beside = posixpath.join(posixpath.dirname(commenting), header)
        return beside if os.path.isfile(os.path.join(self.root, beside)) else None

    def anywhere(self, name):
        """Whether a header of the tree declares the name: of others (a
        system's, a tool's) the check cannot say where they live."""
        if not hasattr(self, 'all_words'):
            self.all_words = set()
            for folder in TOP_FOLDERS:
                for dirpath, _, filenames in os.walk(os.path.join(self.root, folder)):
                    for name_ in filenames:
                        if name_.endswith('.h'):
                            path = os.path.relpath(os.path.join(dirpath, name_), self.root)
                            self.declares(path.replace(os.sep, '/'), '')
                            self.all_words |= self.words[path.replace(os.sep, '/')]
        return declared(self.all_words, name)

    def exists(self, path):
        return os.path.isfile(os.path.join(self.root, path))

    def declares(self, path, name):
        if path not in self.words:
            self.words[path] = set()
            if self.exists(path):
                with open(os.path.join(self.root, path), encoding='utf-8',
                          errors='replace') as f:
                    self.words[path] = words_of(f.read())
        return declared(self.words[path], name)


def check_text(headers, relative, text):
    """The wrong pointers of one file's text, as messages. Names that the
    file itself or its own header (the same name, ".h", "_win" left off)
    declares are the file's own: a comment does not send the reader away for
    them."""
    own = words_of(text)
    stem = re.sub(r'(_win)?\.(cpp|c|h)$', '', relative)
    for header in (stem + '.h', stem + '_win.h'):
        if header != relative and headers.exists(header):
            headers.declares(header, '')
            own |= headers.words[header]
    wrong = []
    for line, comment in comment_blocks(text):
        for header in headers_in(comment):
            path = headers.resolve(header, relative)
            if path is not None and not headers.exists(path):
                wrong.append(f'{relative}:{line}: a comment names {header}, which does not exist')
        for header, names, every in pairs(comment):
            path = headers.resolve(header, relative)
            if path is None or not headers.exists(path):
                continue
            names = [n for n in names if not declared(own, n) and headers.anywhere(n)]
            missing = [n for n in names if not headers.declares(path, n)]
            if missing and (every or len(missing) == len(names)):
                wrong.append(f'{relative}:{line}: a comment sends the reader to {header} for '
                             f'{", ".join(missing)}, which it does not declare')
    return wrong


def check(root):
    headers = Headers(root)
    wrong = []
    for folder in TOP_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, name)
                relative = os.path.relpath(path, root).replace(os.sep, '/')
                with open(path, encoding='utf-8', errors='replace') as f:
                    wrong += check_text(headers, relative, f.read())
    for message in wrong:
        print(message)
    return len(wrong)


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'db', 'dbf'))
        with open(os.path.join(root, 'db', 'runtables.h'), 'w') as f:
            f.write('// DbTableBatch is not declared by a comment.\n'
                    'class DbTableBatch;\nclass DbTableRun {};\n'
                    'bool dbRunTablesBegin(int code);\n#define DB_RUN_LIMIT 4\n')
        with open(os.path.join(root, 'db', 'upgrade.h'), 'w') as f:
            f.write('int dbRemoveLeftovers();\n')
        with open(os.path.join(root, 'db', 'other.h'), 'w') as f:
            f.write('class DbTableBatch {};\nint dbfClose();\nint dbTableRun;\n'
                    'const char* kClass = "zivcMask";\n')
        with open(os.path.join(root, 'db', 'dbf', 'dbf.h'), 'w') as f:
            f.write('int dbfOpen();\n')
        headers = Headers(root)
        cases = [
            # (comment lines, wrong names or None for a right pointer)
            ('// a run (DbTableRun, db/upgrade.h): the files', 'DbTableRun'),
            ('// a run (DbTableRun, db/runtables.h): the files', None),
            ('// a run (db/upgrade.h DbTableRun): a write', 'DbTableRun'),
            ('// listed for the run before (dbRunTablesBegin,\n// db/upgrade.h), and', 'dbRunTablesBegin'),
            ('// dropped whole (db/upgrade.h, dbRunTablesBegin). DBF_OK', 'dbRunTablesBegin'),
            ('// While a DbTableBatch stands the batch takes the bytes\n'
             '// (db/upgrade.h): the image is spent.', 'DbTableBatch'),
            ('// While a DbTableRun stands (db/runtables.h): the image.', None),
            ('// As `DbTableRun` does (`db/upgrade.h`).', 'DbTableRun'),
            ('// See db/runtables.h: DbTableRun, DB_RUN_LIMIT.', None),
            ('// See db/upgrade.h: DbTableRun.', 'DbTableRun'),
            ('// DbTableRun::commit (db/upgrade.h) answers', 'DbTableRun'),
            ('// a class DbTableBatch (db/runtables.h) declared ahead only', 'DbTableBatch'),
            ('// the clean-up (dbRemoveLeftovers, db/upgrade.h) and DbTableRun', None),
            ('// The files of a run (db/runtables.h) and dbfOpen of db/dbf/dbf.h', None),
            ('// Plain Words (db/upgrade.h) say nothing; int x = 1 ? y.h : z.', None),
            ('// "db/upgrade.h" and the table', None),
            ('// see dbf.h for the layout', None),
            ('// the layout (dbfOpen, dbf.h)', None),
            ('// the layout (dbfClose, dbf.h)', 'dbfClose'),
            ('// the run (db/gone.h)', 'gone'),
            ('// names nobody declares, zivcMask, WM_SIZE (db/upgrade.h)', None),
            ('// CreateFileW (db/upgrade.h) or zivcMask (db/upgrade.h)', None),
            ('// <windows.h> (CreateFileW, windows.h)', None),
            ('int x; // (dbTableRun, db/upgrade.h)\n// (DbTableRun, db/runtables.h)', 'dbTableRun'),
            ('const char* s = "// (DbTableRun, db/upgrade.h)";', None),
        ]
        failures = 0
        for text, wrong in cases:
            got = check_text(headers, 'db/dbf/dbfread.cpp', text + '\n')
            ok = (not got) if wrong is None else (len(got) == 1 and wrong in got[0])
            if not ok:
                print(f'self-test: {text!r}: {got}')
                failures += 1
        assert failures == 0, f'{failures} case(s) failed'
    print('self-test passed')
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == '--self-test':
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    wrong = check(sys.argv[1])
    if wrong:
        print(f'{wrong} comment(s) send the reader to a header that does not declare the name')
        return 1
    print('every header a comment names for a name declares it')
    return 0


if __name__ == '__main__':
    sys.exit(main())
