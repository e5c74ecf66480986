# Writes small structures that exercise the rules phenix.ramalyze applies to
# choose and label residues, built from tests/data/pept.pdb with gemmi
# (Debian python3-gemmi). make_ramalyze_fixtures.sh then records phenix's
# text for them.
#
# Run from the repository root: /usr/bin/python3 tests/reference/make_ramalyze_cases.py
import random
import gemmi

out = "tests/data/ramalyze_cases/"
base = gemmi.read_structure("tests/data/pept.pdb")
base.setup_entities()


def residue(chain, number):
    return next(r for r in chain if r.seqid.num == number)


def split_atom(res, name, shift):
    """Gives atom `name` two conformers, A in place and B moved by `shift`."""
    atom = next(a for a in res if a.name == name)
    atom.altloc = "A"
    atom.occ = 0.5
    other = atom.clone()
    other.altloc = "B"
    other.pos = gemmi.Position(atom.pos.x + shift, atom.pos.y, atom.pos.z - shift)
    res.add_atom(other)


# Alternate locations phenix looks at and ignores, a residue it does not know,
# a chain whose conformers are B and C only.
st = base.clone()
chain = st[0]["E"]
split_atom(residue(chain, 3), "CB", 0.4)    # only CB: both conformers, same angles
split_atom(residue(chain, 5), "N", 0.3)     # N of 5: 4 is labelled through it
split_atom(residue(chain, 8), "CD", 0.5)    # beyond CB: not looked at
residue(chain, 10).name = "HIE"             # unknown: breaks the chain
residue(chain, 7).name = "PRO"              # 6 becomes pre-Pro
second = chain.clone()
second.name = "F"
for r in second:
    for a in r:
        a.pos = gemmi.Position(a.pos.x + 30, a.pos.y, a.pos.z)
        if a.altloc == "A":
            a.altloc = "C"
st[0].add_chain(second)
st.setup_entities()
st.write_pdb(out + "altlocs.pdb")

# The same inside MODEL 1 / ENDMDL: phenix then looks for an altloc in the
# wrong column of its atom labels and finds none.
lines = open(out + "altlocs.pdb").read().splitlines(keepends=True)
end = next(i for i, line in enumerate(lines) if line.rstrip() == "END")
lines.insert(end, "ENDMDL\n")
first = next(i for i, line in enumerate(lines) if line.startswith(("ATOM", "HETATM")))
lines.insert(first, "MODEL        1\n")
open(out + "altlocs_model1.pdb", "w").write("".join(lines))

# Twelve models in mmCIF: phenix sorts model numbers as text (1, 10, 11, 12, 2, ...).
rng = random.Random(12)
models = base.clone()
while len(models) > 0:
    del models[0]
for number in range(1, 13):
    model = base[0].clone()
    model.name = str(number)
    for r in model["E"]:
        for a in r:
            a.pos = gemmi.Position(a.pos.x + rng.uniform(-0.15, 0.15), a.pos.y + rng.uniform(-0.15, 0.15),
                                   a.pos.z + rng.uniform(-0.15, 0.15))
    models.add_model(model)
models.setup_entities()
models.make_mmcif_document().write_file(out + "models12.cif")
