import os
import subprocess
import warnings

import pytest

PHIPSIPLOT = os.environ.get("PHIPSIPLOT", "phipsiplot")
DATA = os.environ.get("TEST_DATA_DIR", os.path.join(os.path.dirname(__file__), "..", "data"))

# MDAnalysis's own imports warn on this Python; not ours to fix.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def run_cli(*args):
    """The command line's standard output, its standard error and status."""
    p = subprocess.run([PHIPSIPLOT, *args], capture_output=True, text=True)
    return p.stdout, p.stderr, p.returncode


def tsv_unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def parse_tsv(text):
    lines = text.splitlines()
    header = lines[0].split("\t")
    return header, [[tsv_unescape(f) for f in line.split("\t")] for line in lines[1:]]


def cell(table, column, values, i):
    """Row i of a column spelled as the command line's tables spell it."""
    v = values[i]
    if v is None:
        return ""
    if isinstance(v, str):
        return v
    if v != v:  # NaN
        return ""
    decimals = table.decimals(column)
    if decimals is None:
        return str(int(v))
    return f"{v:.{decimals}f}"


def table_cells(table):
    columns = table.columns
    values = [table[c] for c in columns]
    return [[cell(table, c, v, i) for c, v in zip(columns, values)] for i in range(len(table))]


@pytest.fixture(scope="session")
def data_dir():
    return DATA
