#!/usr/bin/env python3
"""Checks that a comment which sends the reader to a header for a name sends
him to a header that declares that name.

    check_comment_refs.py <source root>     check the tree
    check_comment_refs.py --self-test       check the checker itself

A header is a path ending in ".h" in a comment of a C++ file ("//" or
"/* */") or in a paragraph of README.md or ARCHITECTURE.md: from the source
root when it holds a "/" ("db/runtables.h"), else beside the commenting file
("(see listprint.h)"). A name is a code name: camelCase ("dbRunTablesBegin"),
a type of two capitalised words or more ("DbTableRun", "CDataEvent"), a
constant in capitals with "_" ("DB_ERR_IN_USE"), or a lower-case word in
backticks or written as a call ("`kept`", "tell()"); of "A::b" the class A.
Plain words are never names.

What a comment pairs, and what is checked (backticks around either part are
passed over):
- a parenthesis that holds one header and names: "(DbTableRun, db/runtables.h)",
  "(db/runtables.h DbTableRun)": each name;
- a name right before a parenthesis that holds only the header,
  "DbTableRun (db/runtables.h)", and "db/runtables.h: DbTableRun": that name;
- else a sentence that names one header in a parenthesis of its own: each
  name before it ("While a DbTableRun stands (db/runtables.h)");
- else a sentence without parentheses that joins names to its one header
  by pointing words: each name of that clause ("X and Y are declared in
  db/runtables.h", "see db/runtables.h for X", "db/runtables.h declares X").
A header declares a name when its code, comments taken out, holds the name as
a word other than in a bare forward declaration ("class X;"). A name that no
header declares and no code of the tree uses (renamed or removed) is
reported; one the code uses without a header of the tree declaring it is a
system's or a tool's and passed over. A header that does not exist is
reported too. Comments of the same lines are joined, so a pointer may wrap.
"""
import os
import posixpath
import re
import sys

TOP_FOLDERS = ('app', 'base', 'bench', 'controls', 'data', 'db', 'engine', 'exchange', 'export',
               'lists', 'resources', 'tests', 'timing', 'tools')
SOURCE_EXT = ('.cpp', '.h', '.c')
# The documents at the root whose paragraphs are read as comments.
DOCUMENTS = ('README.md', 'ARCHITECTURE.md')
HEADER = re.compile(r'(?<![\w/.<])((?:[a-z_][\w]*/)*[a-z_][\w]*\.h)(?![\w/])')
NAME = re.compile(r'(?<![\w:/.])((?:[a-z][a-z0-9]*[A-Z]\w*)|(?:[A-Z][a-z0-9]+[A-Z]\w*)'
                  r'|(?:C[A-Z][a-z]\w*)|(?:[A-Z][A-Z0-9]*_[A-Z0-9_]*))(\*?)(?!\w)')
CALLED = re.compile(r'(?<![\w:/.])([a-z_][a-z0-9_]*)@')
PAREN = re.compile(r'\(([^()]+)\)')
# The words that join names before a header to it ("X is declared in"),
# and after it ("declares X", "for X").
POINTED_FROM = re.compile(r'\b(?:declared|defined|named|kept|lives?|found|see|comes?|'
                          r'are|is)?\s*\b(?:in|of|from|see)\s*$')
POINTING_TO = re.compile(r'\s*(?:declares|defines|names|holds|offers|keeps|has|for|gives)\b')


def comment_blocks(text):
    """(first line number, joined text) of each run of "//" comment lines
    and of each "/* */" comment."""
    blocks = []
    current = []
    start = 0
    lines = text.splitlines()
    number = 0
    while number < len(lines):
        line = lines[number]
        number += 1
        opened = block_start(line)
        at = comment_start(line)
        if opened is not None and (at is None or opened < at):
            if current:
                blocks.append((start, ' '.join(current)))
                current = []
            first = number
            body = []
            rest = line[opened + 2:]
            while True:
                end = rest.find('*/')
                if end >= 0:
                    body.append(rest[:end])
                    break
                body.append(rest)
                if number >= len(lines):
                    break
                rest = lines[number]
                number += 1
            parts = [re.sub(r'^\s*\*(?!/)', '', b).strip() for b in body]
            blocks.append((first, ' '.join(p for p in parts if p)))
            continue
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


def block_start(line):
    """The column of a "/*" that opens a comment outside literals and "//"
    comments; None when the line has none."""
    at = line.find('/*')
    if at < 0:
        return None
    masked = re.sub(r'"(?:\\.|[^"\\])*"', lambda m: ' ' * len(m.group(0)), line)
    masked = re.sub(r"(?<![\w])'(?:\\.|[^'\\])'", lambda m: ' ' * len(m.group(0)), masked)
    at = masked.find('/*')
    line_comment = masked.find('//')
    if at < 0 or (0 <= line_comment < at):
        return None
    return at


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
    text = text.replace('`', '')
    return [m.group(1) + m.group(2) for m in NAME.finditer(text)] + \
        [m.group(1) for m in CALLED.finditer(text)]


def headers_in(text):
    return [m.group(1) for m in HEADER.finditer(text.replace('`', ''))]


def marked(comment):
    """The comment with backticks taken out, a lower-case word in backticks
    or written as a call ("`kept`", "tell()") marked "kept@", so that it
    counts as a name."""
    text = re.sub(r'`([a-z_][a-z0-9_]*)(?:\(\))?`', r'\1@', comment)
    text = re.sub(r'(?<![\w:/.])([a-z_][a-z0-9_]*)\(\)', r'\1@', text)
    return text.replace('`', '')


def pairs(comment):
    """(header, names, every) of each pointer in a comment's text: every true
    when each name must be declared, false when one is enough."""
    found = []
    text = marked(comment)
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
                before = re.search(r'(\w+)(?:::\w+)?(@)?\s*$', sentence[:m.start()])
                if before and (NAME.fullmatch(before.group(1)) or before.group(2)):
                    strict.append((hs[0], [before.group(1)], True))
        for m in re.finditer(HEADER.pattern + r':\s+(\w+)(\*|@)?', sentence):
            if NAME.fullmatch(m.group(2)) or m.group(3) == '@':
                strict.append((m.group(1), [m.group(2) + (m.group(3) or '').rstrip('@')], True))
        found += strict
        if strict or len(alone) > 1 or len(set(sentence_headers)) != 1:
            continue
        if alone:
            # "X does this (db/h.h)": the names before it, each one of them
            # (a sentence that names a true name beside a false one is a
            # false pointer all the same). Names in parentheses of their own
            # point elsewhere themselves; constants in capitals beside a
            # header name message ids and commands more often than what the
            # header is named for.
            names = [n for n in names_in(PAREN.sub(' ', sentence[:alone[0].start()]))
                     if not n[0].isupper() or not n.rstrip('*').isupper()]
            if names:
                found.append((sentence_headers[0], names, True))
            continue
        # A sentence without parentheses: "X and Y are declared in db/h.h",
        # "see db/h.h for X", "db/h.h declares X": the names of the clause
        # that the pointing words join to the header.
        for clause in re.split(r'[;:()]|,\s+(?:and|or|but|which|where)\s', sentence):
            h = HEADER.search(clause)
            if not h:
                continue
            names = []
            if POINTED_FROM.search(clause[:h.start()]):
                names = names_in(clause[:h.start()])
            after = POINTING_TO.match(clause[h.end():])
            if after:
                names += names_in(clause[h.end():])
            names = [n for n in names if not n[0].isupper() or not n.rstrip('*').isupper()]
            if names:
                found.append((h.group(1), names, True))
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

    def used(self, name):
        """Whether the tree's code uses the name (strings included): a name
        that no header declares but the code uses is a system's or a tool's;
        one that nothing uses was renamed or removed."""
        if not hasattr(self, 'used_words'):
            self.used_words = set()
            for folder in TOP_FOLDERS:
                for dirpath, _, filenames in os.walk(os.path.join(self.root, folder)):
                    for name_ in filenames:
                        if name_.endswith(SOURCE_EXT + ('.rc', '.txt', '.cmake')):
                            with open(os.path.join(dirpath, name_), encoding='utf-8',
                                      errors='replace') as f:
                                text = f.read()
                            if name_.endswith(SOURCE_EXT):
                                text = code_only(text)
                            self.used_words |= set(re.findall(r'\w+', text))
        return declared(self.used_words, name)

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
    return check_blocks(headers, relative, own, comment_blocks(text))


def markdown_blocks(text):
    """(first line number, joined text) of each paragraph or list item of a
    Markdown file; code blocks are passed over."""
    blocks = []
    current = []
    start = 0
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith('```'):
            fenced = not fenced
            line = ''
        if fenced or not line.strip() or re.match(r'\s*(?:[-*+]|\d+\.)\s', line) or \
                line.startswith('#'):
            if current:
                blocks.append((start, ' '.join(current)))
                current = []
            if fenced or not line.strip():
                continue
        if not current:
            start = number
        current.append(line.strip())
    if current:
        blocks.append((start, ' '.join(current)))
    return blocks


def check_blocks(headers, relative, own, blocks):
    """The wrong pointers of a file's comment blocks (line, text)."""
    wrong = []
    for line, comment in blocks:
        for header in headers_in(comment):
            path = headers.resolve(header, relative)
            if path is not None and not headers.exists(path):
                wrong.append(f'{relative}:{line}: a comment names {header}, which does not exist')
        for header, names, every in pairs(comment):
            path = headers.resolve(header, relative)
            if path is None or not headers.exists(path):
                continue
            names = [n for n in names if not declared(own, n)]
            gone = [n for n in names if not headers.anywhere(n) and not headers.used(n)]
            if gone:
                wrong.append(f'{relative}:{line}: a comment sends the reader to {header} for '
                             f'{", ".join(gone)}, which no header declares and no code uses')
            names = [n for n in names if headers.anywhere(n)]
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
    for name in DOCUMENTS:
        path = os.path.join(root, name)
        if os.path.isfile(path):
            with open(path, encoding='utf-8', errors='replace') as f:
                wrong += check_blocks(headers, name, set(), markdown_blocks(f.read()))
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
                    'bool dbRunTablesBegin(int code);\n#define DB_RUN_LIMIT 4\n'
                    'extern int kept;\nvoid tell();\n')
        with open(os.path.join(root, 'db', 'upgrade.h'), 'w') as f:
            f.write('int dbRemoveLeftovers();\n')
        with open(os.path.join(root, 'db', 'other.h'), 'w') as f:
            f.write('class DbTableBatch {};\nint dbfClose();\nint dbTableRun;\n'
                    'const char* kClass = "zivcMask";\n')
        with open(os.path.join(root, 'db', 'dbf', 'dbf.h'), 'w') as f:
            f.write('int dbfOpen();\n')
        with open(os.path.join(root, 'db', 'dbf', 'dbfwin.cpp'), 'w') as f:
            f.write('void f() { SendMessageA(0, WM_SIZE, 0, 0); CreateFileW(0); }\n')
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
            # A sentence without parentheses.
            ('// DbTableRun is declared in db/upgrade.h.', 'DbTableRun'),
            ('// See db/upgrade.h for DbTableRun.', 'DbTableRun'),
            ('// The table run: db/upgrade.h declares DbTableRun and more.', 'DbTableRun'),
            ('// DbTableRun is declared in db/runtables.h.', None),
            ('// Written as DbTableRun writes, then moved in by db/upgrade.h.', None),
            # Block comments.
            ('/* a run (DbTableRun, db/upgrade.h): the files */', 'DbTableRun'),
            ('/*\n * While a DbTableBatch stands the batch takes the bytes\n'
             ' * (db/upgrade.h): the image is spent.\n */', 'DbTableBatch'),
            ('int y; /* (DbTableRun, db/runtables.h) */', None),
            ('const char* t = "/* (DbTableRun, db/upgrade.h) */";', None),
            # A sentence that names a true name beside a false one.
            ('// dbRemoveLeftovers and DbTableRun clean up (db/upgrade.h).', 'DbTableRun'),
            ('// DbTableRun and dbRemoveLeftovers are declared in db/upgrade.h.',
             'DbTableRun'),
            # A name no header declares any more, renamed or removed.
            ('// a run (dbRunTablesStart, db/runtables.h)', 'dbRunTablesStart'),
            ('// DbTableRunner (db/runtables.h) commits', 'DbTableRunner'),
            # Lower-case names: in backticks or written as a call.
            ('// the list (`kept`, db/upgrade.h)', 'kept'),
            ('// as tell() (db/upgrade.h) does', 'tell'),
            ('// the list (`kept`, db/runtables.h); the run (see `tell`, db/runtables.h)', None),
            ('// the list is kept (db/upgrade.h) and told', None),
        ]
        failures = 0
        for text, wrong in cases:
            got = check_text(headers, 'db/dbf/dbfread.cpp', text + '\n')
            ok = (not got) if wrong is None else (len(got) == 1 and wrong in got[0])
            if not ok:
                print(f'self-test: {text!r}: {got}')
                failures += 1
        # The README's paragraphs and list items are read as comments.
        documents = [
            ('The runs:\n\n- `db/`: the table run (`DbTableRun`,\n  `db/upgrade.h`), whole.\n',
             'DbTableRun'),
            ('A run is declared in `db/runtables.h`: `DbTableRun`.\n\n```\n'
             '(DbTableRun, db/upgrade.h)\n```\n', None),
        ]
        for text, wrong in documents:
            got = check_blocks(headers, 'README.md', set(), markdown_blocks(text))
            ok = (not got) if wrong is None else (len(got) == 1 and wrong in got[0])
            if not ok:
                print(f'self-test: README {text!r}: {got}')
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
