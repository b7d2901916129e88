#!/usr/bin/env python3
"""The instruction ratio ours / peer of benchmarks with a peer, counted by
callgrind where the processor's counter cannot be read (bench/README).

    bench/callgrind_ratio.py build/bench/bench/tv_bench 'RealLenex'

Runs each benchmark whose name matches the pattern on its own under
callgrind and prints the instructions of ours and of the peer (the
inclusive counts of benchRunOurs and benchRunPeer) and their ratio. Where
several benchmarks differ only in their middle parts (the real Lenex files
of BM_XmlParseRealLenex/<file>/<mode>), a line per group follows with the
lowest, median and highest ratio and how many are at or under a third.
"""
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# Long enough for several runs of each side under callgrind.
MIN_TIME = '0.05'


def names(program, pattern):
    out = subprocess.run([program, '--benchmark_list_tests', '--benchmark_filter=' + pattern],
                         check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def counts(program, name, folder):
    out_file = Path(folder) / (re.sub(r'[^A-Za-z0-9]+', '_', name) + '.cg')
    subprocess.run(['valgrind', '--tool=callgrind', '--callgrind-out-file=' + str(out_file),
                    program, '--benchmark_filter=^' + re.sub(r'([.^$*+?()\[\]{}|\\])', r'\\\1', name) + '$',
                    '--benchmark_min_time=' + MIN_TIME],
                   check=True, capture_output=True, text=True)
    listing = subprocess.run(['callgrind_annotate', '--inclusive=yes', '--threshold=100', str(out_file)],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for line in listing.splitlines():
        m = re.match(r'\s*([\d,]+)\s.*\bbenchRun(Ours|Peer)\b', line)
        if m:
            found[m.group(2)] = int(m.group(1).replace(',', ''))
    return found.get('Ours', 0), found.get('Peer', 0)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, pattern = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    groups = {}
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(jobs) as pool:
        tests = names(program, pattern)
        for name, (ours, peer) in zip(tests, pool.map(lambda n: counts(program, n, folder),
                                                      tests)):
            ratio = f'{ours / peer:.3f}' if peer else '-'
            print(f'{name:70} {ours:>14,} {peer:>14,} {ratio}', flush=True)
            parts = name.split('/')
            if peer and len(parts) > 2:
                groups.setdefault(f'{parts[0]}/*/{parts[-1]}', []).append(ours / peer)
    for group, ratios in groups.items():
        if len(ratios) < 2:
            continue
        third = sum(1 for r in ratios if 3 * r <= 1)
        print(f'{group:70} {len(ratios)} runs: ratio {min(ratios):.3f} to {max(ratios):.3f}, '
              f'median {statistics.median(ratios):.3f}, at or under 1/3: {third} of {len(ratios)}')


if __name__ == '__main__':
    main()
