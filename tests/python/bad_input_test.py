"""Bad input from Python: a clear exception, never a crash."""
import os

import numpy as np
import pytest

import phipsiplot
from phipsiplot import _core
from conftest import DATA

PEPT = os.path.join(DATA, "pept.pdb")


def no_protein_universe():
    mda = pytest.importorskip("MDAnalysis")
    u = mda.Universe.empty(3, n_residues=1, atom_resindex=[0, 0, 0], trajectory=True)
    u.add_TopologyAttr("names", ["OW", "HW1", "HW2"])
    u.add_TopologyAttr("resnames", ["SOL"])
    u.add_TopologyAttr("resids", [1])
    return u


def ensemble_table():
    return phipsiplot.ensemble(phipsiplot.read(PEPT))


def positions(shape, dtype=np.float32):
    t = _core._Trajectory([0], [1], [2], [False], ["A"], [1], [""], ["ALA"], "t")
    t.add_frame(0, np.zeros(shape, dtype=dtype))


CASES = [
    # validate: dtypes, shapes, lengths
    ("phi of words", lambda: phipsiplot.validate(["a", "b"], [1.0, 2.0], ["ALA"] * 2, [""] * 2), TypeError, "phi"),
    ("phi in two dimensions", lambda: phipsiplot.validate(np.zeros((2, 2)), np.zeros(2), ["ALA"] * 2, [""] * 2),
     ValueError, "one-dimensional"),
    ("psi shorter than phi", lambda: phipsiplot.validate([1.0, 2.0], [1.0], ["ALA"] * 2, [""] * 2), ValueError, "psi"),
    ("omega longer than phi", lambda: phipsiplot.validate([1.0], [1.0], ["ALA"], [""], omega=[1.0, 2.0]),
     ValueError, "omega"),
    ("names that are numbers", lambda: phipsiplot.validate([1.0], [1.0], np.array([3]), [""]), TypeError, "resname"),
    ("a name that is None", lambda: phipsiplot.validate([1.0], [1.0], [None], [""]), TypeError, "resname"),
    ("too few next names", lambda: phipsiplot.validate([1.0, 2.0], [1.0, 2.0], ["ALA"] * 2, ["PRO"]), ValueError,
     "next_resname"),
    # read: files and arguments
    ("a missing file", lambda: phipsiplot.read(os.path.join(DATA, "no-such-file.pdb")), FileNotFoundError,
     "no-such-file.pdb"),
    ("a folder", lambda: phipsiplot.read(DATA), ValueError, "data"),
    ("empty bytes", lambda: phipsiplot.read(b""), ValueError, "<bytes>"),
    ("bytes of garbage", lambda: phipsiplot.read(bytes(range(256)) * 4), ValueError, "<bytes>"),
    ("a source that is a number", lambda: phipsiplot.read(42), TypeError, "source"),
    ("model 0", lambda: phipsiplot.read(PEPT, model=0), ValueError, "model"),
    ("model as text", lambda: phipsiplot.read(PEPT, model="1"), TypeError, "model"),
    ("range of words", lambda: phipsiplot.read(PEPT, range="a:b"), ValueError, "range"),
    ("range backwards", lambda: phipsiplot.read(PEPT, range=(9, 1)), ValueError, "range"),
    ("chains as numbers", lambda: phipsiplot.read(PEPT, chains=[1]), TypeError, "chains"),
    ("read_many of one string", lambda: phipsiplot.read_many(PEPT), TypeError, "paths"),
    ("negative jobs", lambda: phipsiplot.read_many([PEPT], jobs=-1), ValueError, "jobs"),
    ("unknown error policy", lambda: phipsiplot.read_many([PEPT], errors="ignore"), ValueError, "errors"),
    # trajectories
    ("not a Universe", lambda: phipsiplot.from_mdanalysis("1tii.pdb"), TypeError, "Universe"),
    ("a Universe without protein", lambda: phipsiplot.from_mdanalysis(no_protein_universe()), ValueError,
     "no protein"),
    ("positions of the wrong shape", lambda: positions((3, 2)), ValueError, "shape"),
    ("fewer positions than atoms", lambda: positions((2, 3)), ValueError, "atoms"),
    ("positions of words", lambda: positions((3, 3), dtype="U3"), (TypeError, ValueError), ""),
    # tables
    ("ensemble of a list", lambda: phipsiplot.ensemble([1, 2]), TypeError, "Table"),
    ("ensemble of an ensemble", lambda: phipsiplot.ensemble(ensemble_table()), ValueError, "phi"),
    ("figure of an ensemble", lambda: ensemble_table().figure(), ValueError, "phi"),
    ("figure of an unknown class", lambda: phipsiplot.read(PEPT).figure(rama_class="Beta"), ValueError, "Beta"),
    ("figure into a missing folder", lambda: phipsiplot.read(PEPT).figure("/nonexistent/x.svg"), OSError,
     "nonexistent"),
    ("an unknown column", lambda: phipsiplot.read(PEPT)["rama"], KeyError, "rama"),
]


@pytest.mark.parametrize("call, error, text", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_bad_input_raises_a_clear_exception(call, error, text):
    with pytest.raises(error) as e:
        call()
    assert text in str(e.value)
