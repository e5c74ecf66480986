#!/usr/bin/python3
"""The Python module timed side by side with its baselines, in alternating rounds:

1. a 1000-frame in-memory trajectory of tests/data/1tii.pdb (712 residues):
   phipsiplot.from_mdanalysis (angles and validation of every frame) on one
   thread and on one per CPU, against MDAnalysis's Ramachandran analysis
   (angles only, one thread), and MDAnalysis's bare loop over the frames for
   scale;
2. reading and validating one entry: phipsiplot.read from Python against the
   command line writing the same table (--format tsv), run as a process.

Usage: PYTHONPATH=build/python bench/python_bench.py [build/phipsiplot] [rounds]
Prints medians and ratios; exits with 1 when a target is missed.
"""
import os
import statistics
import subprocess
import sys
import time
import warnings

import numpy as np

warnings.filterwarnings("ignore")
import MDAnalysis as mda  # noqa: E402
from MDAnalysis.analysis.dihedrals import Ramachandran  # noqa: E402
from MDAnalysis.coordinates.memory import MemoryReader  # noqa: E402

import phipsiplot  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "tests", "data")
exe = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "phipsiplot")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5


def timed(f):
    t = time.perf_counter()
    f()
    return time.perf_counter() - t


def side_by_side(cases, rounds):
    times = {name: [] for name, _ in cases}
    for _ in range(rounds):
        for name, f in cases:
            times[name].append(timed(f))
    return {name: statistics.median(t) for name, t in times.items()}


def trajectory():
    u = mda.Universe(os.path.join(DATA, "1tii.pdb"))
    rng = np.random.default_rng(1)
    base = u.atoms.positions
    coords = base[None, :, :] + rng.normal(0, 0.2, (1000, len(base), 3)).astype(np.float32)
    u.load_new(coords, format=MemoryReader)
    protein = u.select_atoms("protein")
    print(f"trajectory: 1tii.pdb, {u.trajectory.n_frames} frames in memory, "
          f"{len(protein.residues)} protein residues, {len(u.atoms)} atoms")

    def frames():
        for ts in u.trajectory:
            ts.positions  # noqa: B018
    cases = [
        ("MDAnalysis Ramachandran (angles)", lambda: Ramachandran(protein).run()),
        ("phipsiplot.from_mdanalysis, 1 thread (angles + valid.)", lambda: phipsiplot.from_mdanalysis(u, jobs=1)),
        ("phipsiplot.from_mdanalysis, one thread per CPU", lambda: phipsiplot.from_mdanalysis(u)),
        ("MDAnalysis frame loop alone", frames),
    ]
    m = side_by_side(cases, rounds)
    for name, t in m.items():
        print(f"  {name:56s} {t * 1000:9.1f} ms")
    ratio = m[cases[0][0]] / m[cases[1][0]]
    print(f"  speed-up over MDAnalysis's Ramachandran, one thread each: {ratio:.2f}x (target >= 3x)")
    return ratio >= 3


def reading(name):
    path = os.path.join(DATA, name)
    rows = len(phipsiplot.read(path))
    print(f"reading and validating {name} ({os.path.getsize(path) // 1024} kB, {rows} rows)")
    cli = [exe, "--format", "tsv", "-q", path]
    cases = [
        ("command line --format tsv (a process)", lambda: subprocess.run(cli, stdout=subprocess.DEVNULL, check=True)),
        ("phipsiplot.read from Python", lambda: phipsiplot.read(path)),
        ("phipsiplot.read(...).to_pandas()", lambda: phipsiplot.read(path).to_pandas()),
    ]
    m = side_by_side(cases, rounds * 10)
    for n, t in m.items():
        print(f"  {n:56s} {t * 1000:9.2f} ms")
    ratio = m[cases[1][0]] / m[cases[0][0]]
    print(f"  Python / command line: {ratio:.2f}x (target <= 1.2x)")
    return ratio <= 1.2


met = [trajectory()] + [reading(n) for n in ("1tii.pdb", os.path.join("structures", "4ZHL.cif"))]
sys.exit(0 if all(met) else 1)
