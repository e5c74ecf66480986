"""The module against the command line: the same table, cell for cell."""
import glob
import gzip
import os
import re
import warnings
import xml.etree.ElementTree as ET

import numpy as np
import pandas as pd
import pytest

import phipsiplot
from conftest import DATA, parse_tsv, run_cli, table_cells

ENTRIES = sorted(
    p
    for p in glob.glob(os.path.join(DATA, "*")) + glob.glob(os.path.join(DATA, "structures", "*"))
    if os.path.isfile(p) and not p.endswith((".tsv", ".md"))
)


def read_quietly(path, **kw):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return phipsiplot.read(path, **kw)


@pytest.mark.parametrize("path", ENTRIES, ids=os.path.basename)
def test_table_equals_the_command_lines_tsv(path):
    out, err, status = run_cli("--format", "tsv", "-q", path)
    if status != 0:
        # The command line's one line, after its name, is the exception's message.
        message = err.strip().splitlines()[0].removeprefix("phipsiplot: ")
        with pytest.raises((ValueError, FileNotFoundError)) as e:
            read_quietly(path)
        assert str(e.value) == message
        return
    header, rows = parse_tsv(out)
    table = read_quietly(path)
    assert table.columns == header
    assert table_cells(table) == rows


def test_selections_as_the_command_line_takes_them():
    path = os.path.join(DATA, "1hpv.pdb")
    for kw, args in [
        (dict(chains="B", range="1:5"), ["--chain", "B", "--range", "1:5"]),
        (dict(chains=["A"], range=(10, 20), model=1), ["--chain", "A", "--range", "10:20", "--model", "1"]),
    ]:
        out, _, status = run_cli("--format", "tsv", *args, path)
        assert status == 0
        assert table_cells(phipsiplot.read(path, **kw)) == parse_tsv(out)[1]


def test_bytes_plain_and_gzip_give_the_files_rows():
    path = os.path.join(DATA, "pept.pdb")
    from_file = phipsiplot.read(path)
    with open(path, "rb") as f:
        text = f.read()
    for source in (text, gzip.compress(text)):
        t = phipsiplot.read(source)
        assert set(t["file"]) == {"<bytes>"}
        for column in ("resname", "phi", "psi", "omega", "class", "score", "evaluation"):
            np.testing.assert_array_equal(t[column], from_file[column])


def test_read_many_is_the_concatenation_whatever_the_jobs():
    paths = [os.path.join(DATA, n) for n in ("pept.pdb", "1hpv.pdb", "il2.pdb", "3al1.pdb", "seven.pdb")]
    expected = [row for p in paths for row in table_cells(phipsiplot.read(p))]
    for jobs in (1, 3, 0):
        assert table_cells(phipsiplot.read_many(paths, jobs=jobs)) == expected


def test_read_many_raises_or_warns_for_an_unreadable_file(tmp_path):
    good = os.path.join(DATA, "pept.pdb")
    missing = str(tmp_path / "missing.pdb")
    with pytest.raises(FileNotFoundError, match="missing.pdb"):
        phipsiplot.read_many([good, missing])
    with pytest.warns(UserWarning, match="missing.pdb"):
        t = phipsiplot.read_many([good, missing], errors="warn")
    assert len(t) == len(phipsiplot.read(good))


def test_pandas_dtypes_nan_for_missing_angles_categories_for_names():
    df = phipsiplot.read(os.path.join(DATA, "1hpv.pdb")).to_pandas()
    for name in ("phi", "psi", "omega", "score"):
        assert df[name].dtype == np.float64
    for name in ("file", "chain", "resname", "class", "evaluation", "peptide"):
        assert isinstance(df[name].dtype, pd.CategoricalDtype)
    assert df["model"].dtype == np.int64 and df["resseq"].dtype == np.int64
    first = df.iloc[0]  # chain A's first residue has no phi, and so no class
    assert np.isnan(first["phi"]) and pd.isna(first["class"])


def test_ensemble_equals_the_command_lines_ensemble_format():
    path = os.path.join(DATA, "1LCD.pdb")
    out, _, status = run_cli("--format", "ensemble", path)
    assert status == 0
    header, rows = parse_tsv(out)
    e = phipsiplot.ensemble(phipsiplot.read(path))
    assert e.columns == header
    assert table_cells(e) == rows


def test_circular_mean_and_spread_by_hand():
    # 179 and -179 meet at 180; the mean vector's length is cos(1 degree).
    t = phipsiplot.validate([179.0, -179.0], [10.0, 30.0], ["ALA", "ALA"], ["", ""])
    e = phipsiplot.ensemble(t)
    assert len(e) == 1 and e["count"][0] == 2
    assert e["phi_mean"][0] == pytest.approx(180.0)
    spread = np.degrees(np.sqrt(-2 * np.log(np.cos(np.radians(1.0)))))
    assert e["phi_spread"][0] == pytest.approx(spread)
    assert e["psi_mean"][0] == pytest.approx(20.0)


def test_validate_agrees_with_the_rows_of_a_file():
    t = phipsiplot.read(os.path.join(DATA, "il2.pdb"))
    names = list(t["resname"])
    # Where psi is defined the next row is the residue across the peptide bond.
    following = [names[i + 1] if i + 1 < len(names) and not np.isnan(t["psi"][i]) else "" for i in range(len(names))]
    v = phipsiplot.validate(t["phi"], t["psi"], np.array(names), following, omega=t["omega"])
    for column in ("class", "score", "evaluation", "peptide"):
        np.testing.assert_array_equal(v[column], t[column])


def test_validate_classes_by_the_rules():
    cases = [  # resname, next, omega, class
        ("GLY", "PRO", 180.0, "Glycine"),
        ("PRO", "", 10.0, "cis-Pro"),
        ("PRO", "", 29.9, "cis-Pro"),
        ("PRO", "", 30.0, "trans-Pro"),
        ("PRO", "", np.nan, "trans-Pro"),
        ("ILE", "PRO", 180.0, "pre-Pro"),
        ("VAL", "ALA", 180.0, "Ile/Val"),
        ("MSE", "ALA", 180.0, "General"),
    ]
    n = len(cases)
    v = phipsiplot.validate(np.full(n, -65.0), np.full(n, 140.0), [c[0] for c in cases], [c[1] for c in cases],
                            omega=[c[2] for c in cases])
    assert list(v["class"]) == [c[3] for c in cases]


def test_score_at_a_bin_centre_is_the_reference_tables_value():
    # The General table's line for phi -63, psi -41, read from the bundled data.
    path = os.path.join(os.path.dirname(DATA), "..", "data", "top8000", "rama8000-general-noGPIVpreP.data")
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not line.startswith("#") and len(fields) == 3 and float(fields[0]) == -63 and float(fields[1]) == -41:
                value = float(fields[2])
    v = phipsiplot.validate([-63.0], [-41.0], ["ALA"], ["ALA"])
    assert v["score"][0] == pytest.approx(100 * value)


def test_figure_one_model_dots_several_models_density(tmp_path):
    one = phipsiplot.read(os.path.join(DATA, "pept.pdb"))
    svg = one.figure(str(tmp_path / "pept.svg"))
    assert (tmp_path / "pept.svg").read_text() == svg == one._repr_svg_()
    ET.fromstring(svg.encode())
    assert "<circle" in svg and "per 2\u00b0 bin" not in svg
    many = read_quietly(os.path.join(DATA, "1LCD.pdb"))
    dense = many.figure()
    ET.fromstring(dense.encode())
    assert "per 2\u00b0 bin" in dense
    assert phipsiplot.read(os.path.join(DATA, "pept.pdb")).figure(rama_class="Glycine").count("<clipPath") == 1


def density_cells(svg):
    """The shaded cells of a density figure, per panel: colour and place in the panel."""
    panels = []
    for part in svg.split('<clipPath id="plot')[1:]:
        x0, y0 = (float(v) for v in re.search(r'<rect x="([\d.]+)" y="([\d.]+)"', part).groups())
        cells = []
        for colour, d in re.findall(r'<path fill="(#[0-9a-f]{6})" d="([^"]*)"', part):
            for x, y, w in re.findall(r"M([\d.]+) ([\d.]+)h([\d.]+)", d):
                cells.append((colour, round(float(x) - x0, 1), round(float(y) - y0, 1), w))
        panels.append(sorted(cells))
    return panels


def test_density_is_drawn_as_the_command_line_draws_it(tmp_path):
    # A file of 20 models, and several files gathered as --combine gathers them.
    ensemble = os.path.join(DATA, "ensembles", "ensemble20.pdb.gz")
    files = [os.path.join(DATA, name) for name in ("1hpv.pdb", "1tii.pdb", "pept.pdb")]
    for table, args in (
        (read_quietly(ensemble), [ensemble]),
        (phipsiplot.read_many(files), ["--combine", *files]),
    ):
        out = str(tmp_path / "cli.svg")
        _, err, status = run_cli("--format", "tsv", "--svg", out, *args)
        assert status == 0, err
        with open(out, encoding="utf-8") as f:
            cli = density_cells(f.read())
        assert len(cli) == 6 and sum(len(p) for p in cli) > 100
        figure = table.figure()
        assert density_cells(figure) == cli
    # The outliers of 1tii.pdb named with their file, as --combine names them.
    assert figure.count("<title>1tii.pdb ") == 4


def test_help_names_every_public_function():
    text = phipsiplot.__doc__
    for name in phipsiplot.__all__:
        assert getattr(phipsiplot, name).__doc__
        assert name in text or name == "Table"
