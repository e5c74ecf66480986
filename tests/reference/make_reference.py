#!/usr/bin/python3
"""Regenerate the reference backbone dihedrals in tests/data/*.ref.tsv.

The numbers come from gemmi (Debian package python3-gemmi), an independent
macromolecular-geometry library, so the C++ test suite can compare against
them without Python at test time.  Run with the system interpreter:

    apt-get install -y python3-gemmi
    /usr/bin/python3 tests/reference/make_reference.py

Output, one file per entry, <entry>.ref.tsv next to <entry> in tests/data/:
two '#' comment lines (tool/version, column names), then one tab-separated
line per residue gemmi reads, in gemmi's order (= file order, see below):

    model  chain  seqnum  icode  resname  phi  psi  omega

  model   1-based index of the model in the file (not the MODEL serial)
  chain   chain id, '-' when the chain id column is blank
  icode   insertion code, '-' when blank
  phi     C(i-1)-N(i)-CA(i)-C(i)
  psi     N(i)-CA(i)-C(i)-N(i+1)
  omega   CA(i)-C(i)-N(i+1)-CA(i+1), i.e. the peptide bond from residue i
          to the NEXT residue (so the last residue of a chain has nan)
  Angles in degrees, 3 decimals, in (-180, 180]; 'nan' when undefined.

Choices made (they matter when comparing):
  * Reading: gemmi.read_pdb() without merging chain parts, i.e. NOT
    read_structure() (which merges chain parts and so could move, e.g.,
    waters listed after a later chain back into the earlier chain) and
    without setup_entities() (not needed: connectivity is decided below from
    chain adjacency and geometry, and nothing is removed or reordered).
    Every residue gemmi reads is written, waters and ligands included.
  * Files whose columns 73-80 carry an old-style ID/serial instead of
    segment/element/charge (1hpv.pdb) make gemmi fail on the charge field;
    for those only, the file is re-read with max_line_length=72 (gemmi then
    infers elements from atom names).
  * Neighbours: prev/next are gemmi's Chain.previous_residue/next_residue
    (the adjacent residue in the same chain, skipping alternative residues
    of a microheterogeneity point).  Two residues are treated as linked when
    the C(i-1)...N(i) distance is <= 3.0 A; otherwise phi of i, and psi and
    omega of i-1, are nan.
  * Atoms: gemmi's default lookup, i.e. the first atom of that name in file
    order whatever its altloc (first conformer), with matching element.
  * Angles: gemmi.calculate_phi_psi(prev, res, next) and
    gemmi.calculate_omega(res, next), converted from radians.
"""

import math
import os
import sys

import gemmi

ENTRIES = [
    "1LCD.pdb", "1hpv.pdb", "1tii.pdb", "2BEG.pdb",
    "3al1.pdb", "a_structure.pdb", "il2.pdb", "pept.pdb",
]
MAX_PEPTIDE_CN = 3.0  # Angstrom

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data")


def read(path):
    try:
        return gemmi.read_pdb(path), ""
    except (RuntimeError, ValueError) as e:
        st = gemmi.read_pdb(path, max_line_length=72)
        return st, " (read with max_line_length=72 after: %s)" % e


def atom(res, name, el):
    return res.find_atom(name, "*", gemmi.Element(el))


def linked(a, b):
    """True if residue b follows a through a peptide bond C(a)-N(b)."""
    if a is None or b is None:
        return False
    c = atom(a, "C", "C")
    n = atom(b, "N", "N")
    if c is None or n is None:
        return False
    return c.pos.dist(n.pos) <= MAX_PEPTIDE_CN


def fmt(rad):
    if rad is None or math.isnan(rad):
        return "nan"
    deg = math.degrees(rad)
    if deg <= -180.0:
        deg += 360.0
    s = "%.3f" % deg
    if s == "-0.000":
        s = "0.000"
    if s == "-180.000":
        s = "180.000"
    return s


def rows(st):
    for mi, model in enumerate(st, start=1):
        for chain in model:
            for res in chain:
                prev = chain.previous_residue(res)
                nxt = chain.next_residue(res)
                if not linked(prev, res):
                    prev = None
                if not linked(res, nxt):
                    nxt = None
                phi, psi = gemmi.calculate_phi_psi(prev, res, nxt)
                omega = gemmi.calculate_omega(res, nxt) if nxt else math.nan
                yield (str(mi), chain.name or "-", str(res.seqid.num),
                       res.seqid.icode.strip() or "-", res.name,
                       fmt(phi), fmt(psi), fmt(omega))


def main():
    for entry in ENTRIES:
        path = os.path.join(DATA, entry)
        st, note = read(path)
        out = path + ".ref.tsv"
        with open(out, "w") as f:
            f.write("# gemmi %s (python3-gemmi), first conformer, C-N <= %.1f A"
                    " for linked residues; %s%s\n"
                    % (gemmi.__version__, MAX_PEPTIDE_CN, entry, note))
            f.write("# model\tchain\tseqnum\ticode\tresname\tphi\tpsi\tomega\n")
            n = 0
            for r in rows(st):
                f.write("\t".join(r) + "\n")
                n += 1
        print("%s: %d models, %d residues%s" % (entry, len(st), n, note),
              file=sys.stderr)


if __name__ == "__main__":
    main()
