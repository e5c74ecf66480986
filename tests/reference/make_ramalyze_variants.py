# Damages small pieces of real entries the way real files are damaged
# (backbone atoms missing at chain ends and mid-chain, gaps, renamed and
# modified residues, alternate conformations, insertion codes, zero
# occupancy, hydrogens only, waters inside and between chains, residues out
# of order, duplicated atoms, left-justified atom names, ...), runs
# phenix.ramalyze (Debian python3-cctbx) once on each variant, two at a time,
# and keeps, for every variant phenix reads:
#   tests/data/ramalyze_variants/<name>.pdb.gz (or .cif.gz)  the variant
#   tests/data/ramalyze_variants/<name>.txt                   phenix's text
# from its header line to its last SUMMARY: line. Variants phenix refuses are
# listed with its reason in tests/data/ramalyze_variants/UNREAD.
#
# Run from the repository root (takes a quarter of an hour):
#   /usr/bin/python3 tests/reference/make_ramalyze_variants.py
import gzip
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import gemmi

OUT = "tests/data/ramalyze_variants"

# Small pieces of real entries: (name, file, residues kept per chain, chains kept, models kept).
BASES = [
    ("1hpv", "tests/data/1hpv.pdb", 24, 2, 1),
    ("3al1", "tests/data/3al1.pdb", 30, 2, 1),  # hydrogens, alternate conformations
    ("il2", "tests/data/il2.pdb", 24, 1, 1),  # hydrogens
    ("1tii", "tests/data/1tii.pdb", 20, 3, 1),
    ("1orc", "tests/data/structures/1orc.pdb", 40, 1, 1),  # alternates, insertion codes
    ("4oz7", "tests/data/structures/4oz7.pdb", 12, 2, 1),
    ("rnase", "tests/data/structures/rnase_frag.pdb", 20, 3, 1),  # a chain of waters
    ("1lcd", "tests/data/1LCD.pdb", 20, 3, 2),  # NMR models with hydrogens
    ("2beg", "tests/data/2BEG.pdb", 14, 2, 1),  # hydrogens, one MODEL
    ("pept", "tests/data/pept.pdb", 99, 9, 1),
]


# --- PDB lines ---------------------------------------------------------------

def is_atom(line):
    return line.startswith(("ATOM  ", "HETATM"))


def name_of(line):
    return line[12:16].strip()


def resname_of(line):
    return line[17:20].strip()


def key_of(line):
    """A residue as a PDB line names it: chain, number and insertion code."""
    return line[21], line[22:26], line[26]


def with_field(line, start, end, text):
    line = line.rstrip("\n").ljust(80)
    assert len(text) == end - start, (text, start, end)
    return line[:start] + text + line[end:] + "\n"


def xyz(line):
    return [float(line[30 + 8 * i:38 + 8 * i]) for i in range(3)]


def with_xyz(line, p):
    return with_field(line, 30, 54, "".join("%8.3f" % v for v in p))


def moved(line, d):
    return with_xyz(line, [a + b for a, b in zip(xyz(line), d)])


def base_lines(path, keep, chains, models):
    text = gzip.open(path, "rt").read() if path.endswith(".gz") else open(path).read()
    out, seen, model, waters = [], {}, 0, 0
    has_models = any(line.startswith("MODEL") for line in text.splitlines())
    for line in text.splitlines(keepends=True):
        if not line.endswith("\n"):
            line += "\n"
        if line.startswith("MODEL"):
            model += 1
            if model > models:
                break
            out.append(line)
        elif line.startswith(("CRYST1", "ENDMDL")):
            out.append(line)
        elif line.startswith("TER") and out and is_atom(out[-1]):
            out.append(line)
        elif is_atom(line):
            if resname_of(line) == "HOH":
                waters += 1
                if waters <= 6:
                    out.append(line)
                continue
            residues = seen.setdefault((model, line[21]), [])
            if key_of(line) not in residues:
                if len(residues) >= keep:
                    continue
                if not residues and len([k for k in seen if k[0] == model and seen[k]]) >= chains:
                    seen.pop((model, line[21]))
                    continue
                residues.append(key_of(line))
            out.append(line)
    if has_models and not any(line.startswith("ENDMDL") for line in out[-2:]):
        out.append("ENDMDL\n")
    out.append("END\n")
    return out


def residues(lines, protein=True):
    """Residue keys in file order (the first model's), amino acids only when asked."""
    keys = []
    for line in lines:
        if line.startswith("ENDMDL"):
            break
        if is_atom(line) and key_of(line) not in keys:
            if protein and gemmi.find_tabulated_residue(resname_of(line)) is None:
                continue
            if protein and not gemmi.find_tabulated_residue(resname_of(line)).is_amino_acid():
                continue
            keys.append(key_of(line))
    return keys


def chain_residues(lines):
    by_chain = {}
    for k in residues(lines):
        by_chain.setdefault(k[0], []).append(k)
    return by_chain


def pick(lines, rng, where):
    """A residue at the start, the end or the middle of a chain."""
    chains = chain_residues(lines)
    chain = chains[rng.choice(sorted(chains))]
    if where == "first":
        return chain[0]
    if where == "second":
        return chain[1]
    if where == "last":
        return chain[-1]
    if where == "next-to-last":
        return chain[-2]
    return chain[rng.randrange(2, len(chain) - 2)]


def atoms_of(lines, key):
    return [i for i, line in enumerate(lines) if is_atom(line) and key_of(line) == key]


def drop(lines, test):
    return [line for line in lines if not (is_atom(line) and test(line))]


def next_key(lines, key):
    keys = residues(lines)
    i = keys.index(key)
    return keys[i + 1] if i + 1 < len(keys) else None


# --- damage ------------------------------------------------------------------

def drop_atoms(where, names):
    def f(lines, rng):
        k = pick(lines, rng, where)
        return drop(lines, lambda l: key_of(l) == k and name_of(l) in names)
    return f


def keep_atoms(where, names):
    def f(lines, rng):
        k = pick(lines, rng, where)
        return drop(lines, lambda l: key_of(l) == k and name_of(l) not in names)
    return f


def drop_residues(count):
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        keys = residues(lines)
        gone = keys[keys.index(k):keys.index(k) + count]
        return drop(lines, lambda l: key_of(l) in gone)
    return f


def stretch(distance):
    """Moves the rest of a chain along C(i)->N(i+1) until the bond is `distance` long."""
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        n_key = next_key(lines, k)
        c = next(xyz(l) for l in lines if is_atom(l) and key_of(l) == k and name_of(l) == "C")
        n = next(xyz(l) for l in lines if is_atom(l) and key_of(l) == n_key and name_of(l) == "N")
        d = [b - a for a, b in zip(c, n)]
        length = sum(v * v for v in d) ** 0.5
        shift = [v / length * (distance - length) for v in d]
        keys = [key for key in residues(lines) if key[0] == k[0]]
        after = set(keys[keys.index(n_key):])
        return [moved(l, shift) if is_atom(l) and key_of(l) in after else l for l in lines]
    return f


def rename(where, new, count=1):
    def f(lines, rng):
        k = pick(lines, rng, where)
        keys = residues(lines)
        chosen = keys[keys.index(k):keys.index(k) + count]
        return [with_field(l, 17, 20, new.rjust(3)) if is_atom(l) and key_of(l) in chosen else l for l in lines]
    return f


def as_hetatm(lines, rng):
    k = pick(lines, rng, "middle")
    return [("HETATM" + l[6:]) if is_atom(l) and key_of(l) == k else l for l in lines]


def alternates(where, names=None, start_at_cb=False, letters="AB", shift=0.35, blank_rest=True, span=1,
               other_name=None):
    """Gives atoms two (or more) conformers, B moved a little; `names` None means all atoms."""
    side = lambda n: n not in ("N", "CA", "C", "O", "H", "HA", "OXT")

    def wanted(l):
        n = name_of(l)
        if start_at_cb:
            return side(n)
        if names == "beyond-cb":
            return side(n) and n != "CB" and not n.startswith("HB")
        return names is None or n in names

    def f(lines, rng):
        k = pick(lines, rng, where)
        keys = residues(lines)
        chosen = set(keys[keys.index(k):keys.index(k) + span])
        out = []
        for l in lines:
            if is_atom(l) and key_of(l) in chosen and wanted(l) and l[16] == " ":
                for j, letter in enumerate(letters):
                    d = [shift * j * s for s in (1, -0.5, 0.7)]
                    alt = with_field(moved(l, d), 16, 17, letter)
                    alt = with_field(alt, 54, 60, "%6.2f" % (1.0 / len(letters)))
                    if other_name and j > 0:
                        alt = with_field(alt, 17, 20, other_name)
                    out.append(alt)
            elif blank_rest or not (is_atom(l) and key_of(l) in chosen):
                out.append(l)
        return out
    return f


def only_altloc(letter):
    """Turns a residue's atoms into one conformer, as when a partial residue is modelled."""
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        return [with_field(l, 16, 17, letter) if is_atom(l) and key_of(l) == k else l for l in lines]
    return f


def insertion_codes(count, backwards=False):
    """Renumbers residues after one as insertions (52A, 52B, ...)."""
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        keys = [key for key in residues(lines) if key[0] == k[0]]
        i = keys.index(k)
        chosen = keys[i + 1:i + 1 + count]
        number = k[1] if not backwards else "%4d" % (int(k[1]) - 3)
        new = {key: (number, "ABCDEFGH"[j]) for j, key in enumerate(chosen)}
        out = []
        for l in lines:
            if is_atom(l) and key_of(l) in new:
                num, ic = new[key_of(l)]
                l = with_field(with_field(l, 22, 26, num), 26, 27, ic)
            out.append(l)
        return out
    return f


def renumber(offset):
    def f(lines, rng):
        out = []
        for l in lines:
            if is_atom(l):
                n = int(l[22:26]) + offset
                text = "%4d" % n if -999 <= n <= 9999 else hy36(n)
                l = with_field(l, 22, 26, text)
            out.append(l)
        return out
    return f


def hy36(n):
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    rest = n - 10000 + 10 * 36 ** 3
    s = ""
    for _ in range(4):
        s = digits[rest % 36] + s
        rest //= 36
    return s


def zero_occupancy(names=None):
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        return [with_field(l, 54, 60, "  0.00") if is_atom(l) and key_of(l) == k and
                (names is None or name_of(l) in names) else l for l in lines]
    return f


def hydrogens_only(lines, rng):
    k = pick(lines, rng, "middle")
    return drop(lines, lambda l: key_of(l) == k and l[76:78].strip() != "H")


def add_water(between):
    """Waters inside a chain (same chain ID, between two residues) or between chains."""
    def f(lines, rng):
        k = pick(lines, rng, "middle" if between == "inside" else "last")
        last = max(atoms_of(lines, k))
        ref = lines[last]
        waters = []
        for j in range(4):
            w = with_field(ref, 0, 6, "HETATM")
            w = with_field(w, 12, 16, " O  ")
            w = with_field(w, 16, 17, " ")
            w = with_field(w, 17, 20, "HOH")
            w = with_field(w, 22, 27, "%4d " % (900 + j))
            w = with_field(w, 76, 78, " O")
            waters.append(moved(w, [3.0 + j, 1.0, 2.0]))
        return lines[:last + 1] + waters + lines[last + 1:]
    return f


def swap_residues(distance):
    """Puts a residue's lines after those of a later one."""
    def f(lines, rng):
        k = pick(lines, rng, "middle")
        keys = residues(lines)
        other = keys[min(keys.index(k) + distance, len(keys) - 1)]
        mine = [lines[i] for i in atoms_of(lines, k)]
        rest = [l for l in lines if not (is_atom(l) and key_of(l) == k)]
        at = max(i for i, l in enumerate(rest) if is_atom(l) and key_of(l) == other)
        return rest[:at + 1] + mine + rest[at + 1:]
    return f


def shuffle_atoms(lines, rng):
    """Atoms of a residue in another order (CA before N, ...)."""
    k = pick(lines, rng, "middle")
    idx = atoms_of(lines, k)
    block = [lines[i] for i in idx]
    rng.shuffle(block)
    out = list(lines)
    for i, l in zip(idx, block):
        out[i] = l
    return out


def duplicate(names, where="middle"):
    """Repeats atom lines of a residue (the same atom twice, as badly merged files have)."""
    def f(lines, rng):
        k = pick(lines, rng, where)
        out = []
        for l in lines:
            out.append(l)
            if is_atom(l) and key_of(l) == k and (names is None or name_of(l) in names):
                out.append(moved(l, [0.05, 0.0, 0.0]) if names != "same" else l)
        if names is None:
            block = [lines[i] for i in atoms_of(lines, k)]
            out = [l for l in lines]
            at = max(atoms_of(lines, k))
            out = out[:at + 1] + [moved(l, [0.8, 0.0, 0.0]) for l in block] + out[at + 1:]
        return out
    return f


def left_justified(scope, elements):
    """Atom names from column 13 as simulation packages write them ("CA  "), with or without element columns."""
    def f(lines, rng):
        k = pick(lines, rng, "middle") if scope == "residue" else None
        out = []
        for l in lines:
            if is_atom(l) and (k is None or key_of(l) == k):
                l = with_field(l, 12, 16, name_of(l).ljust(4))
                if not elements:
                    l = with_field(l, 76, 80, "    ")
            out.append(l)
        return out
    return f


def no_elements(lines, rng):
    return [with_field(l, 76, 80, "    ") if is_atom(l) else l for l in lines]


def chain_break_id(lines, rng):
    """A chain continues under another chain ID halfway."""
    k = pick(lines, rng, "middle")
    keys = [key for key in residues(lines) if key[0] == k[0]]
    later = set(keys[keys.index(k):])
    return [with_field(l, 21, 22, "Z") if is_atom(l) and key_of(l) in later else l for l in lines]


def blank_chain(lines, rng):
    return [with_field(l, 21, 22, " ") if is_atom(l) else l for l in lines]


def drop_ter(lines, rng):
    return [l for l in lines if not l.startswith("TER")]


def ter_inside(lines, rng):
    k = pick(lines, rng, "middle")
    at = max(atoms_of(lines, k))
    return lines[:at + 1] + ["TER\n"] + lines[at + 1:]


def same_chain_twice(lines, rng):
    """A chain's second half after another chain, under the same ID."""
    chains = chain_residues(lines)
    if len(chains) < 2:
        return None
    first, second = sorted(chains, key=lambda c: residues(lines).index(chains[c][0]))[:2]
    keys = chains[first]
    tail = set(keys[len(keys) // 2:])
    block = [l for l in lines if is_atom(l) and key_of(l) in tail]
    rest = [l for l in lines if not (is_atom(l) and key_of(l) in tail)]
    at = max(i for i, l in enumerate(rest) if is_atom(l) and key_of(l) in chains[second])
    return rest[:at + 1] + block + rest[at + 1:]


def in_models(count, first=1):
    """The whole file inside MODEL records (one, or several slightly moved copies)."""
    def f(lines, rng):
        if any(l.startswith("MODEL") for l in lines):
            return None
        body = [l for l in lines if is_atom(l) or l.startswith("TER")]
        out = [l for l in lines if l.startswith("CRYST1")]
        for m in range(count):
            out.append("MODEL     %4d\n" % (first + m))
            for l in body:
                out.append(moved(l, [rng.uniform(-0.1, 0.1) for _ in range(3)]) if is_atom(l) and m else l)
            out.append("ENDMDL\n")
        return out + ["END\n"]
    return f


def lower_case_resname(lines, rng):
    k = pick(lines, rng, "middle")
    return [with_field(l, 17, 20, resname_of(l).lower().rjust(3)) if is_atom(l) and key_of(l) == k else l
            for l in lines]


def cis_before(lines, rng):
    """A residue renamed PRO whose peptide bond before is turned cis by rotating the rest of the chain."""
    return rename("middle", "PRO")(lines, rng)


def combine(*steps):
    def f(lines, rng):
        for s in steps:
            lines = s(lines, rng)
            if lines is None:
                return None
        return lines
    return f


DAMAGE = {
    # Backbone atoms missing at chain ends and in the middle.
    "no-n-first": drop_atoms("first", {"N"}),
    "no-ca-first": drop_atoms("first", {"CA"}),
    "no-c-first": drop_atoms("first", {"C"}),
    "no-n-second": drop_atoms("second", {"N"}),
    "no-c-last": drop_atoms("last", {"C"}),
    "no-ca-last": drop_atoms("last", {"CA"}),
    "no-o-last": drop_atoms("last", {"O", "OXT"}),
    "only-n-last": keep_atoms("last", {"N"}),
    "only-n-h-last": keep_atoms("last", {"N", "H"}),
    "only-n-ca-last": keep_atoms("last", {"N", "CA"}),
    "n-c-no-ca-last": keep_atoms("last", {"N", "C"}),
    "only-c-first": keep_atoms("first", {"C", "O"}),
    "only-n-next-to-last": keep_atoms("next-to-last", {"N"}),
    "no-n-mid": drop_atoms("middle", {"N"}),
    "no-ca-mid": drop_atoms("middle", {"CA"}),
    "no-c-mid": drop_atoms("middle", {"C"}),
    "no-o-mid": drop_atoms("middle", {"O"}),
    "no-cb-mid": drop_atoms("middle", {"CB"}),
    "no-n-ca-mid": drop_atoms("middle", {"N", "CA"}),
    "ca-only-mid": keep_atoms("middle", {"CA"}),
    "backbone-only-mid": keep_atoms("middle", {"N", "CA", "C", "O"}),
    "no-side-chain-mid": keep_atoms("middle", {"N", "CA", "C", "O", "CB"}),
    # Gaps and stretched bonds around both programs' limits.
    "gap-1": drop_residues(1),
    "gap-2": drop_residues(2),
    "bond-1.90": stretch(1.90),
    "bond-1.99": stretch(1.99),
    "bond-2.005": stretch(2.005),
    "bond-2.05": stretch(2.05),
    "bond-3.0": stretch(3.0),
    # Renamed and modified residues.
    "unk": rename("middle", "UNK"),
    "unk-first": rename("first", "UNK"),
    "unk-run": rename("middle", "UNK", 3),
    "hyp": rename("middle", "HYP"),
    "mse": rename("middle", "MSE"),
    "mse-last": rename("last", "MSE"),
    "sep": rename("middle", "SEP"),
    "tpo": rename("middle", "TPO"),
    "dal": rename("middle", "DAL"),
    "hie": rename("middle", "HIE"),
    "cyx": rename("middle", "CYX"),
    "aib": rename("middle", "AIB"),
    "pro": cis_before,
    "gly": rename("middle", "GLY"),
    "ile": rename("middle", "ILE"),
    "ace-first": rename("first", "ACE"),
    "nh2-last": rename("last", "NH2"),
    "lower-case": lower_case_resname,
    "hetatm": as_hetatm,
    # Alternate conformations.
    "alt-whole": alternates("middle"),
    "alt-whole-abc": alternates("middle", letters="ABC"),
    "alt-backbone": alternates("middle", names={"N", "CA", "C", "O"}),
    "alt-from-cb": alternates("middle", start_at_cb=True),
    "alt-beyond-cb": alternates("middle", names="beyond-cb"),
    "alt-n": alternates("middle", names={"N"}),
    "alt-c": alternates("middle", names={"C"}),
    "alt-ca": alternates("middle", names={"CA"}),
    "alt-o": alternates("middle", names={"O"}),
    "alt-cb": alternates("middle", names={"CB"}),
    "alt-first": alternates("first"),
    "alt-last": alternates("last"),
    "alt-run": alternates("middle", span=3),
    "alt-bc": alternates("middle", letters="BC"),
    "alt-far": alternates("middle", shift=2.5),
    "alt-names": alternates("middle", other_name="THR"),
    "only-a": only_altloc("A"),
    "only-b": only_altloc("B"),
    # Insertion codes and numbering.
    "icode-1": insertion_codes(1),
    "icode-3": insertion_codes(3),
    "icode-backwards": insertion_codes(2, backwards=True),
    "negative": renumber(-30),
    "hybrid36": renumber(9990),
    # Occupancy, hydrogens, waters, order.
    "occ-0": zero_occupancy(),
    "occ-0-backbone": zero_occupancy({"N", "CA", "C"}),
    "h-only": hydrogens_only,
    "water-inside": add_water("inside"),
    "water-after": add_water("after"),
    "out-of-order": swap_residues(1),
    "out-of-order-far": swap_residues(4),
    "atoms-shuffled": shuffle_atoms,
    "dup-ca": duplicate({"CA"}),
    "dup-n-same": duplicate({"N"}),
    "dup-residue": duplicate(None),
    # Names, elements, chains, models.
    "left-justified": left_justified("file", elements=False),
    "left-justified-elements": left_justified("file", elements=True),
    "left-justified-residue": left_justified("residue", elements=False),
    "no-elements": no_elements,
    "chain-renamed": chain_break_id,
    "chain-blank": blank_chain,
    "no-ter": drop_ter,
    "ter-inside": ter_inside,
    "chain-split": same_chain_twice,
    "model-1": in_models(1),
    "models-2": in_models(2),
    "model-12": in_models(1, first=12),
    # Several at once, as files have them.
    "unk-gap-alt": combine(rename("middle", "UNK"), drop_residues(1), alternates("middle")),
    "icode-alt": combine(insertion_codes(2), alternates("middle", names={"N", "CA", "C", "O"})),
    "mse-alt-cb": combine(rename("middle", "MSE"), alternates("middle", start_at_cb=True)),
    "only-n-last-water": combine(keep_atoms("last", {"N"}), add_water("after")),
    "pro-alt-n": combine(rename("middle", "PRO"), alternates("middle", names={"N"})),
}


def variants():
    """Every damage on several bases, positions drawn from a fixed seed."""
    rng = random.Random(20)
    bases = {name: base_lines(path, keep, chains, models) for name, path, keep, chains, models in BASES}
    names = sorted(bases)
    for d, (damage, f) in enumerate(DAMAGE.items()):
        for j in range(4):
            base = names[(d * 4 + j) % len(names)]
            seed = rng.randrange(1 << 30)
            lines = f(list(bases[base]), random.Random(seed))
            if lines is None:
                continue
            name = "%s-%s-%d" % (damage, base, j)
            # One in six as PDBx/mmCIF, as gemmi writes it from the damaged PDB.
            as_cif = (d + j) % 6 == 5 and not damage.startswith(("left-justified", "no-elements", "hybrid36"))
            yield name, "".join(lines), as_cif


def to_cif(pdb_text):
    st = gemmi.read_pdb_string(pdb_text)
    st.setup_entities()
    return st.make_mmcif_document().as_string()


def run_phenix(work, name, ext):
    path = os.path.join(work, name + ext)
    r = subprocess.run(["phenix.ramalyze", path], capture_output=True, text=True, cwd=work)
    lines, on, last = [], False, 0
    for line in r.stdout.splitlines():
        if line == "residue:score%:phi:psi:evaluation:type":
            on = True
        if on:
            lines.append(line)
            if line.startswith("SUMMARY: "):
                last = len(lines)
    if r.returncode != 0 or not last:
        err = [l for l in (r.stderr + r.stdout).splitlines() if l.strip()]
        return name, ext, None, err[-1] if err else "no report"
    return name, ext, "\n".join(lines[:last]) + "\n", None


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    work = tempfile.mkdtemp(prefix="ramalyze-variants-")
    jobs = []
    for name, text, as_cif in variants():
        ext = ".cif" if as_cif else ".pdb"
        if as_cif:
            try:
                text = to_cif(text)
            except RuntimeError:
                ext, as_cif = ".pdb", False
        open(os.path.join(work, name + ext), "w").write(text)
        jobs.append((name, ext))
    print(len(jobs), "variants", file=sys.stderr)
    unread = []
    with ThreadPoolExecutor(2) as pool:
        for done, (name, ext, text, why) in enumerate(pool.map(lambda j: run_phenix(work, *j), jobs)):
            if text is None:
                unread.append("%s%s: %s" % (name, ext, why))
                continue
            with open(os.path.join(work, name + ext), "rb") as f, \
                    gzip.GzipFile(os.path.join(OUT, name + ext + ".gz"), "wb", compresslevel=9, mtime=0) as g:
                g.write(f.read())
            open(os.path.join(OUT, name + ext + ".txt"), "w").write(text)
            if done % 20 == 0:
                print(done, "of", len(jobs), file=sys.stderr)
    open(os.path.join(OUT, "UNREAD"), "w").write("".join(u + "\n" for u in sorted(unread)))
    subprocess.run("dpkg-query -W python3-cctbx > %s/VERSION" % OUT, shell=True, check=True)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
