#!/usr/bin/python3
"""Wall times of commands run in interleaved rounds.

usage: bench/interleave.py ROUNDS OUT.json COMMAND...

Each round runs every command once, the order rotated from round to round,
after one round of warm-up that is not counted. On a shared machine whose
speed drifts from minute to minute, a baseline and the program then meet the
same slow stretches, and the median of the per-round ratios (printed for
each command against the first) is steadier than medians taken one command
after the other. The times go to OUT.json, a list per command.
"""
import json
import shlex
import statistics
import subprocess
import sys
import time


def main():
    rounds, out, commands = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    times = {c: [] for c in commands}
    for r in range(rounds + 1):
        k = r % len(commands)
        for c in commands[k:] + commands[:k]:
            start = time.perf_counter()
            subprocess.run(shlex.split(c), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            if r > 0:
                times[c].append(time.perf_counter() - start)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(times, f)
    first = commands[0]
    for c in commands:
        ratio = statistics.median(a / b for a, b in zip(times[c], times[first]))
        print(f"{c:78} median {statistics.median(times[c]):.4f} s, {ratio:.2f}x the first")


if __name__ == "__main__":
    main()
