"""Backbone dihedral angles of protein structures, validated against Top8000.

phipsiplot reads a structure (PDB or PDBx/mmCIF, plain or gzip-compressed),
computes phi, psi and omega of every residue, and judges each residue as
MolProbity does: its class (General, Glycine, trans-Pro, cis-Pro, pre-Pro,
Ile/Val), its score in the Top8000 reference distribution, and the verdict
Favored, Allowed or OUTLIER. The same core as the ``phipsiplot`` program.

    >>> import phipsiplot
    >>> t = phipsiplot.read("1hpv.pdb", chains="A")
    >>> df = t.to_pandas()               # one row per residue
    >>> df[df.evaluation == "OUTLIER"]
    >>> t.figure("1hpv.svg")             # the Ramachandran plot; a notebook shows t inline

Functions:

- read(source, model=None, chains=None, range=None): one structure file or its bytes
- read_many(paths, jobs=0, ...): many files on worker threads, one table
- validate(phi, psi, resname, next_resname, omega=None): angles you already have
- from_mdanalysis(atoms, start=None, stop=None, step=None): every frame of a trajectory
- ensemble(table): per-residue statistics over models or frames

Every function returns a Table (see help(phipsiplot.Table)). Errors are
exceptions carrying the program's one-line message: FileNotFoundError for a
missing file, ValueError for a file that is not a structure or a bad argument,
TypeError for arguments of the wrong kind.

The reference data are the Top8000 tables of the Richardson Laboratory, Duke
University (CC BY 4.0). Please cite Williams CJ et al. (2018) Protein Science
27:293-315, doi:10.1002/pro.3330, when you publish results of the validation.
"""

import os as _os
import tempfile as _tempfile

import numpy as _np

from ._core import Table
from . import _core

__all__ = ["Table", "read", "read_many", "validate", "from_mdanalysis", "ensemble"]
__version__ = "2.0.0"


def _selection(model, chains, range):
    if model is not None and (isinstance(model, bool) or not isinstance(model, (int, _np.integer))):
        raise TypeError(f"model: expected a whole number, got {type(model).__name__}")
    if chains is None:
        chain_list = []
    elif isinstance(chains, str):
        chain_list = [c for c in chains.split(",") if c]
    else:
        chain_list = list(chains)
        if not all(isinstance(c, str) for c in chain_list):
            raise TypeError("chains: expected a str such as 'A,B' or a list of str")
    first = last = None
    if range is not None:
        if isinstance(range, str):
            ends = range.split(":")
            if len(ends) != 2:
                raise ValueError(f"range: expected FIRST:LAST, got '{range}'")
            try:
                first, last = (int(e) if e.strip() else None for e in ends)
            except ValueError:
                raise ValueError(f"range: expected FIRST:LAST, got '{range}'") from None
        else:
            try:
                first, last = range
            except (TypeError, ValueError):
                raise TypeError("range: expected 'FIRST:LAST' or a pair (first, last)") from None
            for end in (first, last):
                if end is not None and (isinstance(end, bool) or not isinstance(end, (int, _np.integer))):
                    raise TypeError("range: the ends must be whole numbers or None")
        if first is not None and last is not None and first > last:
            raise ValueError(f"range: {first} is after {last}")
    return (None if model is None else int(model)), chain_list, first, last


def read(source, *, model=None, chains=None, range=None):
    """Read one structure and validate every residue: a Table.

    source: a path (str or os.PathLike) of a PDB or PDBx/mmCIF file, plain or
    gzip-compressed (told apart by content), or the file's bytes.
    model: only this model number. chains: only these chains ("A,B" or
    ["A", "B"]). range: only residues numbered FIRST to LAST ("10:50" or
    (10, 50); one end may be empty or None); the neighbours outside still give
    their angles.

    The columns are the command line's: file model chain resseq icode altloc
    resname phi psi omega class score evaluation peptide. A missing file
    raises FileNotFoundError, one that cannot be read ValueError, both with the
    program's message. A file without amino acids gives an empty table and a
    warning.
    """
    selection = _selection(model, chains, range)
    if isinstance(source, (bytes, bytearray, memoryview)):
        with _tempfile.NamedTemporaryFile(prefix="phipsiplot-", suffix=".bytes") as f:
            f.write(source)
            f.flush()
            return _core._read(f.name, "<bytes>", *selection)
    if not isinstance(source, (str, _os.PathLike)):
        raise TypeError(f"source: expected a path or bytes, got {type(source).__name__}")
    path = _os.fspath(source)
    if isinstance(path, bytes):
        path = _os.fsdecode(path)
    return _core._read(path, path, *selection)


def read_many(paths, *, jobs=0, model=None, chains=None, range=None, errors="raise"):
    """Read many structure files on worker threads: one Table, files in the order given.

    jobs: how many files are read at a time (0: one per CPU); the table is the
    same whatever the number. model, chains, range: as for read(). errors:
    "raise" raises the first unreadable file's error (FileNotFoundError or
    ValueError) once every file is read; "warn" gives a warning per
    unreadable file and leaves it out. The ``file`` column names each row's
    file as given.
    """
    if isinstance(paths, (str, bytes, _os.PathLike)):
        raise TypeError("paths: expected a list of paths; for one file use read()")
    path_list = [_os.fsdecode(_os.fspath(p)) for p in paths]
    if isinstance(jobs, bool) or not isinstance(jobs, (int, _np.integer)) or jobs < 0:
        raise ValueError(f"jobs: expected a whole number, 0 or more, got {jobs!r}")
    return _core._read_many(path_list, int(jobs), *_selection(model, chains, range), errors)


def _angles(name, values, length=None):
    try:
        a = _np.asarray(values, dtype=_np.float64)
    except (TypeError, ValueError):
        raise TypeError(f"{name}: expected numbers (degrees), got {_np.asarray(values).dtype}") from None
    if a.ndim != 1:
        raise ValueError(f"{name}: expected a one-dimensional array, got shape {a.shape}")
    if length is not None and len(a) != length:
        raise ValueError(f"{name}: {len(a)} values, but phi has {length}")
    return a


def _names(name, values, length, allow_missing):
    a = _np.asarray(values, dtype=object) if not isinstance(values, _np.ndarray) else values
    if a.ndim != 1:
        raise ValueError(f"{name}: expected a one-dimensional array, got shape {a.shape}")
    if len(a) != length:
        raise ValueError(f"{name}: {len(a)} values, but phi has {length}")
    if a.dtype.kind == "U":
        return a.tolist()
    if a.dtype.kind == "S":
        return [_os.fsdecode(v) for v in a.tolist()]
    if a.dtype.kind != "O":
        raise TypeError(f"{name}: expected residue names (str), got {a.dtype}")
    out = []
    for v in a.tolist():
        if isinstance(v, str):
            out.append(v)
        elif v is None and allow_missing:
            out.append("")
        else:
            raise TypeError(f"{name}: expected residue names (str), got {type(v).__name__}")
    return out


def validate(phi, psi, resname, next_resname, omega=None):
    """Validate angles you already have: a Table, one row per residue.

    phi, psi, omega: degrees, one-dimensional arrays of equal length; NaN
    where undefined (omega, the peptide bond before the residue, decides
    cis- or trans-Pro; None: all undefined). resname: each residue's name
    ("ALA", "GLY", "PRO", ...). next_resname: the name of the residue after it
    ("" or None where there is none); a residue before a PRO is pre-Pro.

    Columns: resname phi psi omega class score evaluation peptide, the last
    four as the command line computes them.
    """
    phi_a = _angles("phi", phi)
    n = len(phi_a)
    psi_a = _angles("psi", psi, n)
    omega_a = _np.full(n, _np.nan) if omega is None else _angles("omega", omega, n)
    return _core._validate(phi_a, psi_a, omega_a, _names("resname", resname, n, False),
                           _names("next_resname", next_resname, n, True))


def _per_residue(atoms, values, residues):
    """One value per residue: the value of its first atom."""
    first = _np.unique(atoms.resindices, return_index=True)[1]
    out = _np.asarray(values)[first]
    if len(out) != len(residues):
        raise ValueError("from_mdanalysis: residues without atoms")
    return out


def from_mdanalysis(atoms, *, start=None, stop=None, step=None, jobs=0):
    """Every frame's angles and validation from an MDAnalysis Universe or AtomGroup.

    The protein residues of ``atoms`` (MDAnalysis's "protein" selection) are
    read from the trajectory's frames start:stop:step. The backbone (each
    residue's N, CA and C) is worked out once; each frame's phi, psi and omega
    are then computed from its coordinates exactly as for a structure file
    (a peptide bond where C(i-1)-N(i) is shorter than 2.01 A) and validated.

    Columns: frame chain resseq icode altloc resname phi psi omega class score
    evaluation peptide, ``frame`` being MDAnalysis's frame index. The chain is
    the chainID where the topology has one, else the segment id. MDAnalysis
    is imported only here.

    A trajectory held in memory (MDAnalysis's MemoryReader) is handed over
    whole and its frames shared among ``jobs`` worker threads (0: one per
    CPU); any other is read frame by frame.
    """
    try:
        import MDAnalysis
    except ImportError as e:
        raise ImportError("phipsiplot.from_mdanalysis needs MDAnalysis (Debian: python3-mdanalysis)") from e
    if isinstance(atoms, MDAnalysis.Universe):
        group = atoms.atoms
    elif isinstance(atoms, MDAnalysis.AtomGroup):
        group = atoms
    else:
        raise TypeError(f"atoms: expected an MDAnalysis Universe or AtomGroup, got {type(atoms).__name__}")
    protein = group.select_atoms("protein")
    if len(protein) == 0:
        raise ValueError("from_mdanalysis: no protein residues in the atoms given")
    residues = protein.residues
    ordinal = _np.searchsorted(residues.resindices, protein.resindices)
    names = protein.names

    def first_atom(name):
        index = _np.full(len(residues), -1, dtype=_np.int64)
        mask = names == name
        # Assigned backwards, so that the first atom of a name wins.
        index[ordinal[mask][::-1]] = protein.indices[mask][::-1]
        return index

    if hasattr(protein, "chainIDs"):
        chain = _per_residue(protein, protein.chainIDs, residues)
        if all(c == "" for c in chain):
            chain = residues.segids
    else:
        chain = residues.segids
    chain = [str(c) for c in chain]
    segment = residues.segindices
    follows = _np.zeros(len(residues), dtype=bool)
    follows[1:] = (segment[1:] == segment[:-1]) & (_np.asarray(chain[1:]) == _np.asarray(chain[:-1]))
    icodes = [str(c) for c in residues.icodes] if hasattr(residues, "icodes") else [""] * len(residues)
    universe = group.universe
    frames = universe.trajectory[start:stop:step]
    title = _os.path.basename(getattr(universe, "filename", None) or "") or "trajectory"
    trajectory = _core._Trajectory(first_atom("N"), first_atom("CA"), first_atom("C"), follows, chain,
                                   _np.asarray(residues.resids, dtype=_np.int64), icodes,
                                   [str(r) for r in residues.resnames], title, len(frames))
    if isinstance(jobs, bool) or not isinstance(jobs, (int, _np.integer)) or jobs < 0:
        raise ValueError(f"jobs: expected a whole number, 0 or more, got {jobs!r}")
    reader = universe.trajectory
    if type(reader).__name__ == "MemoryReader" and getattr(reader, "stored_order", "") == "fac":
        numbers = _np.arange(reader.n_frames, dtype=_np.int64)[start:stop:step]
        trajectory.add_frames(numbers, reader.get_array()[start:stop:step], int(jobs))
    else:
        for ts in frames:
            trajectory.add_frame(ts.frame, ts.positions)
    return trajectory.table()


def ensemble(table):
    """Per-residue statistics over the models or frames of a table: a Table.

    One row per residue (per file and conformer), in the order residues
    first appear: its id columns, then ``count`` (models or frames with the
    residue), ``favored``, ``allowed``, ``outlier`` (fractions of those where
    phi and psi are defined; NaN when there are none), ``phi_mean``,
    ``psi_mean`` (circular means, degrees) and ``phi_spread``, ``psi_spread``
    (circular standard deviations sqrt(-2 ln R), degrees). The same as the
    command line's ``--format ensemble``.
    """
    if not isinstance(table, Table):
        raise TypeError(f"table: expected a phipsiplot.Table, got {type(table).__name__}")
    return _core.ensemble(table)


Table.__module__ = __name__
