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
    st = gemmi.read_structure(source)
    st.remove_ligands_and_waters()
    st.remove_hydrogens()
    model = st[0]
    originals = [gemmi.Chain(c) for c in model]
    for c in list(model):
        model.remove_chain(c.name)
    for k in range(n):
        for original in originals:
            chain = gemmi.Chain(original)
            chain.name = "%s%d" % (original.name, k)
            for residue in chain:
                residue.seqid.num += 1000 * k
                for atom in residue:
                    atom.pos = gemmi.Position(atom.pos.x + 80.0 * (k % 10), atom.pos.y + 80.0 * (k // 10), atom.pos.z)
            model.add_chain(chain)
    if drop_one_o:
        residue = model[0][1]
        residue.remove_atom("O", "\0")
    st.setup_entities()
    doc = st.make_mmcif_document()
    doc.write_file(path)


def main():
    exe, entry = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="rama_z_bench")
    subprocess.run(["hyperfine", "-N", "--warmup", "1", "--runs", "5",
                    "%s --format rama-z %s" % (exe, entry), "phenix.rama_z %s" % entry],
                   check=True, cwd=work)
    commands = []
    for drop in (False, True):
        for n in (1, 10, 100):
            path = os.path.join(work, "copies%d%s.cif" % (n, "_no_o" if drop else ""))
            copies(entry, n, drop, path)
            commands.append("%s --format rama-z %s" % (exe, path))
    subprocess.run(["hyperfine", "-N", "--warmup", "1", "--runs", "5"] + commands, check=True, cwd=work)


main()
