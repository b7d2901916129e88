#!/usr/bin/env python3
"""The Wine times of tv_meetbench for two win trees side by side (bench/README).

    bench/wine_pair.py <before>/build/win build/win [rounds] [name ...]

Runs tv_meetbench.exe of the two builds in turns, in every round once each
(the first tree first in odd rounds, the second first in even ones), one
program per action so that each run starts alike; a machine busy with other
work then slows both trees alike. Each run gives the median of its own runs
of the action (7 by default, 3 for seeding). The actions default to the
three whose goals are times under Wine: the meet's own work before the
first paint, closing result entry and seeding 400 events. Per action and
tree it prints the median and the range of the rounds' medians, the rounds,
the machine's load (one minute) over them, and the folder reads of a run.
"""
import os
import re
import statistics
import subprocess
import sys
from pathlib import Path

ACTIONS = {
    'first paint': 9,
    'closing result entry': 7,
    'seeding, championship, 400': 3,
}


def load():
    with open('/proc/loadavg', encoding='ascii') as f:
        return float(f.read().split()[0])


def run_once(build, name, runs, env):
    out = subprocess.run(['wine', 'tv_meetbench.exe', str(runs), name],
                         cwd=Path(build) / 'bench', env=env, check=True,
                         capture_output=True, text=True, timeout=900).stdout
    for line in out.splitlines()[1:]:
        # action, best ms, median ms, folder reads, bytes listed[, looks]
        figure = re.match(r'(.*?)\s+([\d.]+)\s+([\d.]+)\s+(\d+)\s+\d+(\s+\d+)?\s*$', line)
        if figure:
            return figure.group(1), float(figure.group(3)), int(figure.group(4))
    raise RuntimeError(f'{build}: no figure for "{name}"')


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    trees = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    names = sys.argv[4:] or list(ACTIONS)
    env = dict(os.environ, WINEPREFIX=os.path.join(trees[1], 'wineprefix'))
    env.update(WINEDEBUG='-all', WINEDLLOVERRIDES='mscoree,mshtml=')
    figures = {}
    for r in range(rounds):
        order = trees if r % 2 == 0 else trees[::-1]
        for tree in order:
            for name in names:
                before = load()
                action, median, reads = run_once(tree, name, ACTIONS.get(name, 7), env)
                entry = figures.setdefault((action, tree), {'ms': [], 'load': [], 'reads': reads})
                entry['ms'].append(median)
                entry['load'] += [before, load()]
                print(f'round {r + 1} {tree}: {action} {median:.1f} ms (load {before:.1f})',
                      flush=True)
    print(f'\n{"action":52} {"tree":>6} {"median":>8} {"range ms":>15} {"rounds":>6} '
          f'{"load":>11} {"reads":>6}')
    for (action, tree), entry in sorted(figures.items(),
                                        key=lambda kv: (kv[0][0], trees.index(kv[0][1]))):
        ms = entry['ms']
        label = 'before' if tree == trees[0] else 'now'
        print(f'{action:52} {label:>6} {statistics.median(ms):8.1f} '
              f'{min(ms):7.1f}-{max(ms):7.1f} {len(ms):6} '
              f'{min(entry["load"]):5.1f}-{max(entry["load"]):5.1f} {entry["reads"]:6}')


if __name__ == '__main__':
    main()
