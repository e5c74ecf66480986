# A 20-model ensemble for the density figure's tests: chain A of 1LCD (an NMR
# ensemble of three models), its backbone atoms (N, CA, C, O, CB), each of
# the 20 models one of the three, every atom moved by a seeded Gaussian of
# 0.15 A a coordinate, so that the models spread as an ensemble's do and the
# same script always writes the same file:
#   tests/data/ensembles/ensemble20.pdb.gz
#
# Run from the repository root:
#   /usr/bin/python3 tests/reference/make_ensemble20.py
import gzip

import gemmi
import numpy as np

SOURCE = "tests/data/1LCD.pdb"
OUT = "tests/data/ensembles/ensemble20.pdb.gz"
KEEP = {"N", "CA", "C", "O", "CB"}

source = gemmi.read_structure(SOURCE)
rng = np.random.default_rng(20)
lines = []
serial = 0
for k in range(20):
    model = source[k % len(source)]
    lines.append("MODEL     %4d" % (k + 1))
    for residue in model["A"]:
        for atom in residue:
            if atom.name not in KEEP:
                continue
            serial += 1
            x, y, z = np.array([atom.pos.x, atom.pos.y, atom.pos.z]) + rng.normal(0.0, 0.15, 3)
            lines.append(
                "ATOM  %5d  %-3s %3s A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s"
                % (serial % 100000, atom.name, residue.name, residue.seqid.num, x, y, z, atom.element.name)
            )
    lines.append("ENDMDL")
lines.append("END")
with gzip.GzipFile(OUT, "wb", mtime=0) as f:
    f.write(("\n".join(lines) + "\n").encode())
