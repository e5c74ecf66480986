#!/usr/bin/env python3
"""The table of bench/run.sh, from the files it leaves in its work folder.

  report.py ROUNDS CPUS LOAD

cases.txt: one case a line (name, kind, target, description); for each case,
times-NAME-ROUND.json (hyperfine, one result per command) and rss-NAME.txt
(peak resident KB of each command, in the same order); many.size: files and
bytes of the many-files case.
"""
import glob
import json
import re
import statistics
import sys

ARCHIVE = 230000


def label(command):
    # Absolute paths name the programs and inputs; the redirections are the
    # same for every command.
    command = re.sub(r'\s*>\s*/dev/null$', '', command)
    command = re.sub(r'/\S*/', '', command)
    return command if len(command) <= 44 else command[:41] + '...'


def runs(name):
    results = {}
    for path in sorted(glob.glob('times-%s-*.json' % name)):
        for i, r in enumerate(json.load(open(path))['results']):
            t = results.setdefault(i, {'command': r['command'], 'wall': [], 'cpu': []})
            t['wall'] += r['times']
            t['cpu'].append(r['user'] + r['system'])
    return [results[i] for i in sorted(results)]


def main():
    rounds, cpus, load = sys.argv[1:4]
    cases = [line.rstrip('\n').split('\t') for line in open('cases.txt')]
    verdicts = []
    print('rounds: %s (each a hyperfine run of the case\'s commands, after 1 warm-up run)' % rounds)
    print('CPUs: %s; load average before the run: %s; after: %s'
          % (cpus, load, ' '.join(open('/proc/loadavg').read().split()[:3])))
    print()
    print('%-44s %10s %10s %11s %9s %9s  %s' % ('command', 'median ms', 'CPU ms', 'peak RSS', 'ratio',
                                               'target', 'met'))
    for name, kind, target, what in cases:
        results = runs(name)
        rss = [int(x) for x in open('rss-%s.txt' % name).read().split()]
        print()
        print(what)
        for r, kb in zip(results, rss):
            r['median'] = statistics.median(r['wall'])
            print('%-44s %10.1f %10.1f %8d KB' % (label(r['command']), r['median'] * 1e3,
                                                   statistics.mean(r['cpu']) * 1e3, kb))
        first, last = results[0], results[-1]

        def verdict(what, ratio, goal, met):
            print('%-44s %10s %10s %11s %8.2fx %9s  %s' % ('  ' + what, '', '', '', ratio, goal,
                                                        'yes' if met else 'NO'))
            verdicts.append((name + ': ' + what, met))

        if kind == 'slower':
            ratio = last['median'] / first['median']
            verdict('time, program / baseline', ratio, '<= %sx' % target, ratio <= float(target))
        elif kind == 'faster':
            ratio = first['median'] / last['median']
            verdict('time, baseline / program', ratio, '>= %sx' % target, ratio >= float(target))
        elif kind == 'memory':
            tgoal, mgoal = (float(x) for x in target.split(':'))
            ratio = last['median'] / first['median']
            verdict('time, program / baseline', ratio, '<= %gx' % tgoal, ratio <= tgoal)
            ratio = rss[-1] / rss[0]
            verdict('peak memory, program / baseline', ratio, '<= %gx' % mgoal, ratio <= mgoal)
        elif kind == 'jobs':
            files, size = (int(x) for x in open('many.size').read().split())
            for r in results:
                jobs = int(re.search(r'-j (\d+)', r['command']).group(1))
                rate = files / r['median']
                # The whole archive at this rate, and the CPU time it takes.
                hours = ARCHIVE / rate / 3600
                print('%-44s %9.1f files/s, %7.1f MB/s; %d entries: %.2f h wall, %.2f h per CPU'
                      % ('  -j %d' % jobs, rate, size / 1e6 / r['median'], ARCHIVE, hours, hours * jobs))
            ratio = results[0]['median'] / results[1]['median']
            verdict('throughput, -j 2 / -j 1', ratio, '>= %sx' % target, ratio >= float(target))
    print()
    met = sum(1 for _, ok in verdicts if ok)
    print('targets met: %d of %d' % (met, len(verdicts)))
    for what, ok in verdicts:
        if not ok:
            print('  not met: ' + what)
    print('median: wall time over every run of every round; CPU: user + system, mean of the rounds;')
    print('peak RSS: median of 3 runs under GNU time, 1 for one-run cases (for phenix.ramalyze, its Python')
    print('process). Inputs are kept in the work folder between runs: delete it to make them anew.')
    return 0 if met == len(verdicts) else 1


if __name__ == '__main__':
    sys.exit(main())
