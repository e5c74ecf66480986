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

  makeinputs.py copies SOURCE CHAIN OUT.cif MEGABYTES
      An mmCIF file of at least MEGABYTES million bytes written by
      `gemmi convert`: chain CHAIN of SOURCE (any format gemmi reads, waters
      and ligands removed) copied as often as needed, each copy moved on a
      60 A grid and given a fresh chain ID by gemmi's NCS expansion.

  makeinputs.py grow IN.cif OUT.cif MEGABYTES
      IN's atom records repeated until OUT holds about MEGABYTES million
      bytes, streamed so that a file of gigabytes needs no memory: round k
      appends "_k" to every chain ID (label and author) and renumbers the
      atoms. Everything outside the atom records is kept once.

  makeinputs.py many OUTDIR COUNT FILE...
      COUNT copies of the FILEs, taken in turn, under distinct names
      (0001-NAME, 0002-NAME, ...) in OUTDIR.

  makeinputs.py frames SOURCE.pdb OUT.pdb COUNT
      The ATOM records of SOURCE's first model as COUNT models, as a
      simulation writes its frames: every atom of every frame moved by a
      seeded Gaussian of 0.1 A a coordinate (a few per cent outliers, as a
      simulation has).
"""
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile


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


NCS_TAGS = ['id', 'code'] + ['%s[%d]%s' % (kind, i, '' if kind == 'vector' else '[%d]' % j)
                              for i in (1, 2, 3)
                              for kind, j in (('matrix', 1), ('matrix', 2), ('matrix', 3), ('vector', 0))]


def copies(source, chain, out, megabytes):
    with tempfile.TemporaryDirectory() as tmp:
        one = os.path.join(tmp, 'chain.cif')
        subprocess.run(['gemmi', 'convert', '--select=' + chain, '--remove-lig-wat',
                        '--skip-category=struct_ncs_oper', '--skip-category=cell',
                        '--skip-category=symmetry', source, one], check=True)
        # Each copy adds about the size of the single chain's atom records.
        atoms = sum(len(line) for line in open(one) if re.match(r'-?\d+ ', line))
        if atoms == 0:
            sys.exit('makeinputs.py: chain %s of %s has no atoms' % (chain, source))
        count = math.ceil(megabytes * 1e6 / atoms) + 1
        with open(one, 'a') as f:
            f.write('\nloop_\n' + ''.join('_struct_ncs_oper.%s\n' % t for t in NCS_TAGS))
            for i in range(1, count):
                x, y, z = (60 * (i % 10), 60 * (i // 10 % 10), 60 * (i // 100))
                f.write('%d generate 1 0 0 %d 0 1 0 %d 0 0 1 %d\n' % (i, x, y, z))
        subprocess.run(['gemmi', 'convert', '--expand-ncs=x', one, out], check=True)
    return count


def grow(source, out, megabytes):
    head, rows, tail = [], [], []
    tags = []
    part = head
    with open(source) as f:
        for line in f:
            if part is head and line.startswith('_atom_site.'):
                tags.append(line.strip()[len('_atom_site.'):])
            elif tags and part is head:
                part = rows
            elif part is rows and (not line.strip() or line[0] in '#_' or line.startswith('loop_')):
                part = tail
            part.append(line)
    for name in ('id', 'label_asym_id', 'auth_asym_id'):
        if name not in tags:
            sys.exit('makeinputs.py: no _atom_site.%s in %s' % (name, source))
    ident, label, auth = (tags.index(n) for n in ('id', 'label_asym_id', 'auth_asym_id'))
    token = re.compile(r"'[^']*'|\"[^\"]*\"|\S+")
    rows = [token.findall(line) for line in rows]
    target = megabytes * 1000 * 1000
    number = 0
    with open(out, 'w') as f:
        written = f.write(''.join(head))
        k = 0
        while written < target:
            k += 1
            chunk = []
            for values in rows:
                number += 1
                values = list(values)
                values[ident] = str(number)
                if k > 1:
                    values[label] += '_%d' % k
                    values[auth] += '_%d' % k
                chunk.append(' '.join(values) + '\n')
            written += f.write(''.join(chunk))
        f.write(''.join(tail))
    return number


def many(outdir, count, files):
    os.makedirs(outdir, exist_ok=True)
    for i in range(count):
        source = files[i % len(files)]
        shutil.copyfile(source, os.path.join(outdir, '%04d-%s' % (i + 1, os.path.basename(source))))


def frames(source, out, count):
    atoms = []
    with open(source) as f:
        for line in f:
            if line.startswith('ENDMDL'):
                break
            if line.startswith('ATOM'):
                atoms.append((line[:30], float(line[30:38]), float(line[38:46]), float(line[46:54]),
                              line[54:].rstrip('\n')))
    rng = random.Random(1000)
    with open(out, 'w') as f:
        for k in range(1, count + 1):
            lines = ['MODEL     %4d\n' % k]
            for head, x, y, z, tail in atoms:
                lines.append('%s%8.3f%8.3f%8.3f%s\n' % (head, x + rng.gauss(0, 0.1), y + rng.gauss(0, 0.1),
                                                        z + rng.gauss(0, 0.1), tail))
            lines.append('ENDMDL\n')
            f.write(''.join(lines))
        f.write('END\n')


if __name__ == '__main__':
    what = sys.argv[1] if len(sys.argv) > 1 else ''
    if what == 'scan':
        print(scan(sys.argv[2], sys.argv[3], int(sys.argv[4])))
    elif what == 'tall':
        tall(sys.argv[2])
    elif what == 'copies':
        print(copies(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])))
    elif what == 'grow':
        print(grow(sys.argv[2], sys.argv[3], int(sys.argv[4])))
    elif what == 'many':
        many(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
    elif what == 'frames':
        frames(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit('usage: makeinputs.py scan SOURCE OUT MEGABYTES | tall OUT\n'
                 '       | copies SOURCE CHAIN OUT.cif MEGABYTES | grow IN.cif OUT.cif MEGABYTES\n'
                 '       | many OUTDIR COUNT FILE... | frames SOURCE.pdb OUT.pdb COUNT')
