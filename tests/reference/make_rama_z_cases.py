#!/usr/bin/python3
"""Builds the small structures that show the CA finder's decisions
(tests/data/rama_z_cases/*.pdb) from backbone angles with standard bond
lengths and angles, then records phenix.rama_z's text for each beside the
entries' (tests/data/rama_z/NAME.txt) through make_rama_z.sh.

    /usr/bin/python3 tests/reference/make_rama_z_cases.py
"""
import os
import subprocess
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "rama_z_cases")

# Engh & Huber bond lengths (A) and angles (degrees).
N_CA, CA_C, C_N, C_O = 1.458, 1.525, 1.329, 1.231
ANG_N_CA_C, ANG_CA_C_N, ANG_C_N_CA, ANG_CA_C_O = 111.2, 116.2, 121.7, 120.5


def place(a, b, c, length, angle, torsion):
    """The point d with |cd| = length, angle bcd and torsion abcd (NeRF)."""
    angle, torsion = np.radians(angle), np.radians(torsion)
    bc = (c - b) / np.linalg.norm(c - b)
    n = np.cross(b - a, bc)
    n /= np.linalg.norm(n)
    m = np.cross(n, bc)
    d2 = np.array([-length * np.cos(angle), length * np.sin(angle) * np.cos(torsion),
                   length * np.sin(angle) * np.sin(torsion)])
    return c + d2[0] * bc + d2[1] * m + d2[2] * n


def backbone(angles):
    """N, CA, C, O of each residue from (phi, psi) pairs, trans peptides."""
    n = np.array([0.0, 1.4, 0.0])
    ca = np.array([0.0, 0.0, 0.0])
    c = place(np.array([1.0, 1.4, 0.0]), n, ca, CA_C, ANG_N_CA_C, -60.0)
    residues = [[n, ca, c]]
    for i in range(1, len(angles)):
        psi = angles[i - 1][1]
        phi = angles[i][0]
        n1 = place(residues[-1][0], residues[-1][1], residues[-1][2], C_N, ANG_CA_C_N, psi)
        ca1 = place(residues[-1][1], residues[-1][2], n1, N_CA, ANG_C_N_CA, 180.0)
        c1 = place(residues[-1][2], n1, ca1, CA_C, ANG_N_CA_C, phi)
        residues.append([n1, ca1, c1])
    out = []
    for i, (n, ca, c) in enumerate(residues):
        nxt = residues[i + 1][0] if i + 1 < len(residues) else place(n, ca, c, C_N, ANG_CA_C_N, angles[i][1])
        o = place(nxt, ca, c, C_O, ANG_CA_C_O, 180.0)
        out.append((n, ca, c, o))
    return out


def pdb_lines(chain, first_number, atoms, shift=(0.0, 0.0, 0.0), serial=1, numbers=None):
    lines = []
    for k, residue in enumerate(atoms):
        number = numbers[k] if numbers else first_number + k
        for name, xyz in zip(("N", "CA", "C", "O"), residue):
            x, y, z = np.asarray(xyz) + np.asarray(shift)
            lines.append("ATOM  %5d  %-3s ALA %s%4d    %8.3f%8.3f%8.3f  1.00 20.00           %s"
                         % (serial, name, chain, number, x, y, z, name[0]))
            serial += 1
    return lines, serial


def write(name, lines):
    with open(os.path.join(OUT, name + ".pdb"), "w") as f:
        f.write("\n".join(lines + ["END"]) + "\n")


helix = [(-57.0, -47.0)]
strand = [(-120.0, 130.0)]
os.makedirs(OUT, exist_ok=True)

write("helix", pdb_lines("A", 1, backbone(helix * 16))[0])
write("strand", pdb_lines("A", 1, backbone(strand * 10))[0])

# Two strands of one chain side by side, 4.8 A apart, the second numbered
# after a gap: a parallel two-stranded sheet.
s = backbone(strand * 9)
axis = s[-1][1] - s[0][1]
axis /= np.linalg.norm(axis)
side = np.cross(axis, [0.0, 0.0, 1.0])
side /= np.linalg.norm(side)
first, serial = pdb_lines("A", 1, s)
second, _ = pdb_lines("A", 20, s, shift=4.8 * side, serial=serial)
write("sheet", first + second)

# The same strands in two chains: pairs are sought within a chain only.
second, _ = pdb_lines("B", 20, s, shift=4.8 * side, serial=serial)
write("sheet_two_chains", first + ["TER"] + second)

# A helix bent at residues 11-12.
write("kinked_helix", pdb_lines("A", 1, backbone(helix * 10 + [(-70.0, -10.0), (-100.0, 20.0)] + helix * 10))[0])

# Chain breaks in a helix: its second half moved 8 A away with numbers that
# go on; and numbers that jump with the atoms in place.
h = backbone(helix * 16)
first, serial = pdb_lines("A", 1, h[:8])
second, _ = pdb_lines("A", 9, h[8:], shift=(8.0, 0.0, 0.0), serial=serial)
write("helix_moved_apart", first + second)
write("helix_numbers_jump", pdb_lines("A", 1, h, numbers=list(range(1, 9)) + list(range(20, 28)))[0])

subprocess.run([os.path.join(HERE, "make_rama_z.sh")] + sorted(
    os.path.join(OUT, f) for f in os.listdir(OUT) if f.endswith(".pdb")), check=True)
