#!/usr/bin/python3
"""Rama-Z timings (figures in bench/RESULTS.md):

1. `phipsiplot --format rama-z` and phenix.rama_z on the same entry, side by
   side in one hyperfine run;
2. how the secondary-structure finder grows with the model: 1, 10 and 100
   copies of an entry as separate chains (renumbered, so that no chain may
   take another's result, and moved apart), once with every main-chain atom
   (chains searched one by one) and once with one O atom removed (the whole
   model searched at once, strands paired through the grid).

    /usr/bin/python3 bench/rama_z.py build/phipsiplot data/1hpv.pdb
"""
import os
import subprocess
import sys
import tempfile

import gemmi


def copies(source, n, drop_one_o, path):
    # 1hpv's columns 79-80 hold text gemmi reads as a charge: cut them.
    with open(source) as f:
        st = gemmi.read_pdb_string("".join(line.rstrip("\n")[:78] + "\n" for line in f))
    st.remove_ligands_and_waters()
    st.remove_hydrogens()
    originals = [(chain.name, [r for r in chain]) for chain in st[0]]
    model = gemmi.Model("1")
    dropped = not drop_one_o
    for k in range(n):
        shift = gemmi.Position(80.0 * (k % 10), 80.0 * (k // 10), 0.0)
        for name, residues in originals:
            chain = gemmi.Chain("%s%d" % (name, k))
            for residue in residues:
                added = chain.add_residue(residue)
                added.seqid.num = residue.seqid.num + 1000 * k
                for atom in added:
                    atom.pos = atom.pos + shift
                if not dropped:
                    added.remove_atom("O", "\0")
                    dropped = True
            model.add_chain(chain)
    out = gemmi.Structure()
    out.cell = st.cell
    out.add_model(model)
    out.setup_entities()
    out.make_mmcif_document().write_file(path)


def main():
    exe, entry = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="rama_z_bench")
    if "--growth-only" not in sys.argv:
        subprocess.run(["hyperfine", "-N", "--warmup", "1", "--runs", "5",
                        "%s --format rama-z %s" % (exe, entry), "phenix.rama_z %s" % entry],
                       check=True, cwd=work)
    commands = []
    for drop in (False, True):
        for n in (1, 10, 100):
            path = os.path.join(work, "copies%d%s.cif" % (n, "_no_o" if drop else ""))
            copies(entry, n, drop, path)
            commands.append("%s --format rama-z %s" % (exe, path))
    subprocess.run(["hyperfine", "-N", "--warmup", "1", "--runs", "3"] + commands, check=True, cwd=work)


main()
