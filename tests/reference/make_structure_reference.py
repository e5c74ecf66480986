#!/usr/bin/python3
"""Reference backbone rows of the command line's fixtures, from gemmi.

Run once with the system interpreter (Debian python3-gemmi and the gemmi
command-line tool):

    /usr/bin/python3 tests/reference/make_structure_reference.py

It first makes the format variants of 1orc and 4oz7 (the same entry as PDB,
PDBx/mmCIF and gzip-compressed) with these commands, run in
tests/data/structures/:

    gemmi convert 1orc.pdb 1orc.cif
    gzip -n -c 1orc.cif > 1orc.cif.gz
    gzip -n -c 1orc.pdb > 1orc.pdb.gz
    gemmi convert 4oz7.pdb 4oz7.cif

then writes <entry>.rows.tsv next to each entry: one '#' line with the tool
and version, one with the column names, then one tab-separated line per row:

    model chain resseq icode altloc resname code phi psi omega pre_pro first

  model    the model number as the file gives it
  icode    insertion code, altloc conformer letter: '-' when blank
  code     one-letter code of the parent amino acid (gemmi's table: a
           modified residue's lower-case letter upper-cased), X if unknown
  phi      C(i-1) N(i) CA(i) C(i)
  psi      N(i) CA(i) C(i) N(i+1)
  omega    CA(i-1) C(i-1) N(i) CA(i): the peptide bond BEFORE residue i
  angles   degrees, 3 decimals, in (-180, 180]; 'nan' when undefined
  pre_pro  1 when the next residue across a peptide bond is PRO
  first    1 for the conformer counts take: blank or A, as MolProbity counts
           ("altloc A where applicable")

Semantics (where gemmi's own Python helpers stop, the choices are ours):
  * Reading: gemmi.read_structure() (PDB without merging chain parts); for
    PDB files whose columns 73-80 hold an old-style entry code and serial
    (1hpv.pdb), gemmi stops on the charge field, so those are read with
    max_line_length=72.
  * Residues: consecutive residues of a chain with the same number and
    insertion code are one position (microheterogeneity: several residue
    names); a position makes rows only with atoms N (element N), CA and C
    (element C).
  * Peptide bond: gemmi's have_peptide_bond() test, C(i-1)-N(i) < 1.5 * 1.341
    A, between adjacent positions of a chain. No bond: phi and omega of i
    and psi of i-1 are undefined.
  * Conformers: gemmi's Python functions (calculate_phi_psi, calculate_omega,
    Chain.previous_residue) take the first conformer only. Here a position
    gets one row per altloc letter found on its N, CA, C, O, CB and H, on the
    bonded C before and on the bonded N after, each row using the atoms of
    that letter or the blank ones - as phenix.ramalyze (MolProbity) lists
    them: an alternate that starts at CB gives A and B rows, one beyond CB
    gives one row.
    Positions with no such letter get one row computed with gemmi's own
    calculate_phi_psi / calculate_omega on the neighbouring residues.
"""

import gzip
import math
import os
import subprocess
import sys

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
STRUCTURES = os.path.join(DATA, "structures")

ENTRIES = [
    "structures/1orc.pdb", "structures/1orc.cif", "structures/3JQH.cif",
    "structures/5i55.cif", "structures/1cbs.cif.gz", "structures/1pfe.cif.gz",
    "structures/4oz7.pdb", "structures/1GBT.cif", "structures/rnase_frag.pdb",
    "1LCD.pdb", "1hpv.pdb",
]
MAX_PEPTIDE_SQ = (1.341 * 1.5) ** 2
EL_N, EL_C = gemmi.Element("N"), gemmi.Element("C")


def make_variants():
    def run(*args):
        subprocess.run(args, cwd=STRUCTURES, check=True)

    run("gemmi", "convert", "1orc.pdb", "1orc.cif")
    run("gemmi", "convert", "4oz7.pdb", "4oz7.cif")
    for name in ("1orc.cif", "1orc.pdb"):
        with open(os.path.join(STRUCTURES, name), "rb") as src, \
                open(os.path.join(STRUCTURES, name + ".gz"), "wb") as raw, \
                gzip.GzipFile(fileobj=raw, mode="wb", filename="", mtime=0) as out:
            out.write(src.read())


def read(path):
    try:
        return gemmi.read_structure(path)
    except RuntimeError:
        return gemmi.read_pdb(path, max_line_length=72)


def positions(chain):
    out = []
    for res in chain:
        key = (res.seqid.num, res.seqid.icode)
        if out and out[-1][0] == key:
            out[-1][1].append(res)
        else:
            out.append((key, [res]))
    return [p for _, p in out]


def atom(pos, name, el, altloc):
    for res in pos:
        a = res.find_atom(name, altloc if altloc else "*", el)
        if a is not None:
            return a
    return None


def bonded(c, n):
    return c is not None and n is not None and c.pos.dist(n.pos) ** 2 < MAX_PEPTIDE_SQ


def dihedral(*atoms):
    if any(a is None for a in atoms):
        return math.nan
    return gemmi.calculate_dihedral(*[a.pos for a in atoms])


def letters(prev, pos, nxt):
    found = set()
    for res in pos:
        for a in res:
            if ((a.name, a.element) in (("N", EL_N), ("CA", EL_C), ("C", EL_C)) or
                    a.name in ("O", "CB", "H")) and a.altloc != "\0":
                found.add(a.altloc)
    for other, name, el, own, own_el in ((prev, "C", EL_C, "N", EL_N), (nxt, "N", EL_N, "C", EL_C)):
        if other is None:
            continue
        for res in other:
            for a in res:
                if a.name == name and a.element == el and a.altloc != "\0":
                    if bonded(a, atom(pos, own, own_el, a.altloc)) if name == "C" else \
                            bonded(atom(pos, own, own_el, a.altloc), a):
                        found.add(a.altloc)
    return sorted(found)


def variant(pos, altloc):
    if altloc:
        for res in pos:
            if any(a.altloc == altloc for a in res):
                return res
    return pos[0]


def parent_code(name):
    info = gemmi.find_tabulated_residue(name)
    if info is not None and info.is_amino_acid() and info.one_letter_code.isalpha():
        return info.one_letter_code.upper()
    return {"HIE": "H", "HID": "H", "HIP": "H", "CYX": "C"}.get(name, "X")


def fmt(radians):
    if math.isnan(radians):
        return "nan"
    d = math.degrees(radians)
    if d <= -180.0:
        d += 360.0
    return "%.3f" % d


def rows(st):
    for model in st:
        for chain in model:
            pos = positions(chain)
            for i, p in enumerate(pos):
                prev = pos[i - 1] if i > 0 else None
                nxt = pos[i + 1] if i + 1 < len(pos) else None
                conformers = letters(prev, p, nxt) or [""]
                for alt in conformers:
                    n, ca, c = (atom(p, "N", EL_N, alt), atom(p, "CA", EL_C, alt),
                                atom(p, "C", EL_C, alt))
                    if n is None or ca is None or c is None:
                        continue
                    res = variant(p, alt)
                    c_prev = atom(prev, "C", EL_C, alt) if prev else None
                    n_next = atom(nxt, "N", EL_N, alt) if nxt else None
                    link_prev = bonded(c_prev, n)
                    link_next = bonded(c, n_next)
                    if not alt:
                        # gemmi's own functions, first conformer throughout.
                        prev_res = variant(prev, "") if link_prev else None
                        next_res = variant(nxt, "") if link_next else None
                        phi, psi = gemmi.calculate_phi_psi(prev_res, res, next_res)
                        omega = gemmi.calculate_omega(prev_res, res) if prev_res else math.nan
                    else:
                        phi = dihedral(c_prev, n, ca, c) if link_prev else math.nan
                        psi = dihedral(n, ca, c, n_next) if link_next else math.nan
                        omega = dihedral(atom(prev, "CA", EL_C, alt), c_prev, n, ca) \
                            if link_prev else math.nan
                    pre_pro = link_next and variant(nxt, alt).name == "PRO"
                    yield [model.name, chain.name, str(res.seqid.num),
                           res.seqid.icode.strip() or "-", alt or "-", res.name,
                           parent_code(res.name), fmt(phi), fmt(psi), fmt(omega),
                           "1" if pre_pro else "0", "1" if alt in ("", "A") else "0"]


def main():
    make_variants()
    for entry in ENTRIES:
        path = os.path.join(DATA, entry)
        with open(path + ".rows.tsv", "w") as out:
            out.write("# gemmi %s (python3-gemmi), tests/reference/make_structure_reference.py\n"
                      % gemmi.__version__)
            out.write("# model\tchain\tresseq\ticode\taltloc\tresname\tcode\tphi\tpsi\tomega"
                      "\tpre_pro\tfirst\n")
            for row in rows(read(path)):
                out.write("\t".join(row) + "\n")
        print(entry, file=sys.stderr)


if __name__ == "__main__":
    main()
