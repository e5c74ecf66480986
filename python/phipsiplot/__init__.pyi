import os
from typing import Iterable, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt
import pandas

__version__: str

_Range = Union[str, Tuple[Optional[int], Optional[int]], None]
_Chains = Union[str, Sequence[str], None]

class Table:
    """Residues as columns: one row per residue (per conformer, per model or frame)."""
    @property
    def columns(self) -> list[str]: ...
    def __len__(self) -> int: ...
    def __getitem__(self, name: str) -> np.ndarray: ...
    def __contains__(self, name: str) -> bool: ...
    def decimals(self, name: str) -> Optional[int]: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def figure(self, path: Optional[str] = None, *, rama_class: Optional[str] = None) -> str: ...
    def _repr_svg_(self) -> Optional[str]: ...

def read(
    source: Union[str, os.PathLike[str], bytes],
    *,
    model: Optional[int] = None,
    chains: _Chains = None,
    range: _Range = None,
) -> Table: ...
def read_many(
    paths: Iterable[Union[str, os.PathLike[str]]],
    *,
    jobs: int = 0,
    model: Optional[int] = None,
    chains: _Chains = None,
    range: _Range = None,
    errors: Literal["raise", "warn"] = "raise",
) -> Table: ...
def validate(
    phi: npt.ArrayLike,
    psi: npt.ArrayLike,
    resname: npt.ArrayLike,
    next_resname: npt.ArrayLike,
    omega: Optional[npt.ArrayLike] = None,
) -> Table: ...
def from_mdanalysis(
    atoms: object,
    *,
    start: Optional[int] = None,
    stop: Optional[int] = None,
    step: Optional[int] = None,
    jobs: int = 0,
) -> Table: ...
def ensemble(table: Table) -> Table: ...
