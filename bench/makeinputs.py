#!/usr/bin/env python3
"""Inputs of the whole-process benchmarks.

  makeinputs.py scan SOURCE.pdb OUT.pdb MEGABYTES
      The atom records of SOURCE repeated until OUT holds about MEGABYTES
      million bytes. Every residue of every copy gets a fresh number, written
      right-aligned in columns 23-28 so that numbers up to 999999 fit.

  makeinputs.py tall OUT.pdb
      2000 residues of alanine whose backbone atoms give a spread of phi/psi
      angles over the whole plot: N, CA and C of each residue, built so that
      neighbouring residues are 1.3-1.6 A apart (inside the bond-length test).
"""
import math
import random
import sys


def scan(source, out, megabytes):
    records = []
    with open(source, 'rb') as f:
        for line in f:
            line = line.rstrip(b'\r\n')
            if line[:4] == b'ATOM' or line[:6] == b'HETATM':
                records.append(line.ljust(80)[:80])
    target = megabytes * 1000 * 1000
    written = 0
    number = 0
    with open(out, 'wb') as f:
        while written < target:
            chunk = []
            previous = None
            for rec in records:
                key = rec[22:27]
                if key != previous:
                    previous = key
                    number += 1
                chunk.append(rec[:22] + b'%6d' % number + rec[28:] + b'\n')
            data = b''.join(chunk)
            f.write(data)
            written += len(data)
    return number


def tall(out):
    # A chain laid along x with random rotations: real backbone geometry is
    # not needed, only angles spread over the plot and valid bond lengths.
    rnd = random.Random(7)
    lines = []
    serial = 0
    pos = [0.0, 0.0, 0.0]
    for res in range(1, 2001):
        for name in (' N  ', ' CA ', ' C  '):
            serial += 1
            step = [rnd.uniform(-1, 1) for _ in range(3)]
            norm = math.sqrt(sum(c * c for c in step)) or 1.0
            length = rnd.uniform(1.3, 1.6)
            pos = [p + c / norm * length for p, c in zip(pos, step)]
            lines.append('ATOM  %5d %4s ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %s'
                         % (serial % 100000, name, res, pos[0], pos[1], pos[2], name.strip()[0]))
    with open(out, 'w') as f:
        f.write('\n'.join(line.ljust(80) for line in lines) + '\nEND\n')


if __name__ == '__main__':
    if sys.argv[1] == 'scan':
        print(scan(sys.argv[2], sys.argv[3], int(sys.argv[4])))
    elif sys.argv[1] == 'tall':
        tall(sys.argv[2])
    else:
        sys.exit('usage: makeinputs.py scan SOURCE OUT MEGABYTES | tall OUT')
