"""Trajectories: frames MDAnalysis writes here, against MDAnalysis's own
Ramachandran analysis and against the command line on the same frames."""
import os

import gemmi
import numpy as np
import pytest

import phipsiplot
from conftest import DATA, parse_tsv, run_cli

mda = pytest.importorskip("MDAnalysis")
from MDAnalysis.analysis.dihedrals import Ramachandran  # noqa: E402


def common_atoms_models(source, out):
    """The multi-model entry's protein atoms present in every model, so that
    MDAnalysis (which needs the same atoms in each frame) can read it."""
    st = gemmi.read_structure(source)
    st.remove_ligands_and_waters()
    st.remove_hydrogens()

    def amino(res):
        info = gemmi.find_tabulated_residue(res.name)
        return info is not None and info.is_amino_acid()

    def key(ch, res, at):
        return (ch.name, res.seqid.num, res.seqid.icode, res.name, at.name, at.altloc)

    keys = [{key(ch, res, at) for ch in m for res in ch for at in res if amino(res)} for m in st]
    common = set.intersection(*keys)
    for m in st:
        for ch in m:
            for res in ch:
                for i in reversed(range(len(res))):
                    if key(ch, res, res[i]) not in common or not amino(res):
                        del res[i]
    st.remove_empty_chains()
    st.setup_entities()
    st.write_pdb(out)


@pytest.fixture(scope="module")
def frames(tmp_path_factory):
    """A DCD and a multi-frame PDB written by MDAnalysis: the three models of
    1LCD, then each again with the atoms moved by up to 0.3 A, so that
    angles and the peptide-bond test differ from frame to frame."""
    tmp = tmp_path_factory.mktemp("frames")
    models = str(tmp / "models.pdb")
    common_atoms_models(os.path.join(DATA, "1LCD.pdb"), models)
    u = mda.Universe(models)
    rng = np.random.default_rng(7)
    dcd, pdb = str(tmp / "frames.dcd"), str(tmp / "frames.pdb")
    with mda.Writer(dcd, n_atoms=u.atoms.n_atoms) as w_dcd, mda.Writer(pdb, n_atoms=u.atoms.n_atoms, multiframe=True) as w_pdb:
        for shake in (0.0, 0.3):
            for ts in u.trajectory:
                u.atoms.positions = u.atoms.positions + rng.uniform(-shake, shake, (u.atoms.n_atoms, 3))
                w_dcd.write(u.atoms)
                w_pdb.write(u.atoms)
    return models, dcd, pdb


def test_phi_psi_equal_mdanalysis_ramachandran(frames):
    models, dcd, _ = frames
    u = mda.Universe(models, dcd)
    assert u.trajectory.n_frames == 6
    ours = phipsiplot.from_mdanalysis(u)
    rama = Ramachandran(u.select_atoms("protein")).run()
    ids = list(zip(rama.ag2.chainIDs, rama.ag2.resids))
    assert len(ids) > 40
    by_key = {(f, c, r): i for i, (f, c, r) in enumerate(zip(ours["frame"], ours["chain"], ours["resseq"]))}
    phi, psi = ours["phi"], ours["psi"]
    compared = 0
    for frame in range(u.trajectory.n_frames):
        for (chain, resid), (r_phi, r_psi) in zip(ids, rama.results.angles[frame]):
            i = by_key[(frame, chain, resid)]
            assert phi[i] == pytest.approx(r_phi, abs=1e-3)
            assert psi[i] == pytest.approx(r_psi, abs=1e-3)
            compared += 1
    assert compared == 6 * len(ids)


def test_frames_equal_the_command_line_on_the_same_frames(frames):
    _, _, pdb = frames
    out, _, status = run_cli("--format", "tsv", pdb)
    assert status == 0
    header, rows = parse_tsv(out)
    col = {name: header.index(name) for name in header}
    ours = phipsiplot.from_mdanalysis(mda.Universe(pdb))
    assert ours.columns == ["frame"] + header[2:]
    assert len(ours) == len(rows)
    # MDAnalysis counts frames from 0, the file's models from 1.
    np.testing.assert_array_equal(ours["frame"] + 1, [int(r[col["model"]]) for r in rows])
    for name in ("chain", "resname", "class", "evaluation", "peptide"):
        assert [v or "" for v in ours[name]] == [r[col[name]] for r in rows], name
    for name in ("phi", "psi", "omega"):
        theirs = np.array([float(r[col[name]]) if r[col[name]] else np.nan for r in rows])
        np.testing.assert_allclose(ours[name], theirs, atol=1e-3, equal_nan=True)


def test_start_stop_step_and_the_ensemble(frames):
    models, dcd, _ = frames
    u = mda.Universe(models, dcd)
    every_other = phipsiplot.from_mdanalysis(u.select_atoms("protein"), start=1, step=2)
    assert sorted(set(every_other["frame"])) == [1, 3, 5]
    e = phipsiplot.ensemble(every_other)
    assert set(e["count"]) == {3}
    assert "per 2\u00b0 bin" in every_other.figure()


def test_in_memory_frames_shared_among_workers_equal_frame_by_frame(frames):
    models, dcd, _ = frames
    from conftest import table_cells
    by_frame = phipsiplot.from_mdanalysis(mda.Universe(models, dcd))
    in_memory = mda.Universe(models, dcd, in_memory=True)
    assert type(in_memory.trajectory).__name__ == "MemoryReader"
    expected = table_cells(by_frame)
    for jobs in (1, 2, 5):
        assert table_cells(phipsiplot.from_mdanalysis(in_memory, jobs=jobs)) == expected
    sliced = phipsiplot.from_mdanalysis(in_memory, start=1, step=2, jobs=2)
    assert table_cells(sliced) == [row for row in expected if int(row[0]) % 2 == 1]


@pytest.mark.parametrize("spread", [1.0, 3.0], ids=["bonded", "no peptide bonds"])
def test_columns_have_the_dtypes_and_categories_of_the_same_frames_read_as_a_file(frames, tmp_path, spread):
    """Spread 3: every C-N distance over 2.01 A, so that no frame has an
    angle, a class or a peptide: those columns are then as empty as a file's.
    (A trajectory has no Rama-Z: its columns stay empty, a file's not.)"""
    _, _, pdb = frames
    u = mda.Universe(pdb, in_memory=True)
    u.trajectory.get_array()[:] *= spread
    path = str(tmp_path / "frames.pdb")
    with mda.Writer(path, n_atoms=u.atoms.n_atoms, multiframe=True) as w:
        for _ in u.trajectory:
            w.write(u.atoms)
    theirs = phipsiplot.read(path).to_pandas().drop(columns=["file", "model", "ss", "rama_z"])
    for jobs in (1, 2):
        ours = phipsiplot.from_mdanalysis(u, jobs=jobs).to_pandas().drop(columns=["frame", "ss", "rama_z"])
        assert ours.dtypes.to_dict() == theirs.dtypes.to_dict()
        for name in ours.columns:
            if ours[name].dtype == "category":
                assert list(ours[name].cat.categories) == list(theirs[name].cat.categories), name
    assert ours["phi"].isna().all() == (spread > 2)


def test_neighbours_of_a_modified_residue_are_left_out_as_the_command_line_leaves_them(frames, tmp_path):
    """One residue renamed HYP in every frame: MolProbity evaluates neither it
    nor the residues bonded to it, and a trajectory must agree with the
    command line reading the same frames."""
    _, _, pdb = frames
    lines = open(pdb).read().splitlines(keepends=True)
    first_model = lines[: next(i for i, l in enumerate(lines) if l.startswith("ENDMDL"))]
    atom = [l for l in first_model if l.startswith("ATOM")]
    target = atom[len(atom) // 2][21:26]  # chain and residue number of a residue inside the chain
    renamed = str(tmp_path / "hyp.pdb")
    with open(renamed, "w") as out:
        for l in lines:
            if l.startswith("ATOM") and l[21:26] == target:
                l = l[:17] + "HYP" + l[20:]
            out.write(l)
    out, _, status = run_cli("--format", "tsv", renamed)
    assert status == 0
    header, rows = parse_tsv(out)
    ev = header.index("evaluation")
    ours = phipsiplot.from_mdanalysis(mda.Universe(renamed))
    assert len(ours) == len(rows)
    assert [v or "" for v in ours["evaluation"]] == [r[ev] for r in rows]
    # The case is there: the residue and its two bonded neighbours have
    # angles but no evaluation in the first frame.
    seq = int(target[1:])
    first = [r for r in rows if r[header.index("model")] == "1" and r[header.index("chain")] == target[0]]
    around = [r for r in first if abs(int(r[header.index("resseq")]) - seq) <= 1]
    assert len(around) == 3
    assert all(r[header.index("phi")] and r[header.index("psi")] and not r[ev] for r in around)
