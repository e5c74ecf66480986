// The Python module's compiled part, phipsiplot._core: the library's reading,
// validation, ensembles and figures over numpy arrays. The package around it
// (phipsiplot/__init__.py) adds what is plain Python: bytes as input, the
// checks of array arguments, and MDAnalysis.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <thread>

#include "ensemble/ensemble.hpp"
#include "figure/rama_figure.hpp"
#include "figure/svg_figure.hpp"
#include "formats/table_columns.hpp"
#include "formats/validation_columns.hpp"
#include "structure/backbone_walk.hpp"
#include "structure/read_backbone.hpp"
#include "table.hpp"
#include "trajectory.hpp"
#include "validation/evaluation.hpp"

namespace py = pybind11;

namespace phipsi::python {
namespace {

// Sets the Python error first, then throws the pybind11 exception that picks it up and carries it
// back to the interpreter. Both steps need the GIL, so callers use it only before releasing the
// lock or after taking it back.
[[noreturn]] void raise(PyObject* type, const std::string& message)
{
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// PyErr_WarnEx returns nonzero when the warning filters turn the warning into an exception; that
// exception is already set and has to be passed on. Stack level 1 would name the Python code that
// called into this module; 2 names the caller of that code, which is where a user of the package
// looks.
void warn(const std::string& message)
{
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) throw py::error_already_set();
}

// The command line's line for a file it cannot read, without the program's
// name: a missing file is FileNotFoundError, any other reason ValueError.
[[noreturn]] void raise_read_error(const std::string& path, const std::string& label,
                                   const std::string& reason)
{
    std::error_code ec;
    // "-" stands for standard input and so never counts as a missing file. The overload with an
    // error code keeps the check itself from throwing in place of the error being reported.
    const bool missing = path != "-" && !std::filesystem::exists(path, ec);
    raise(missing ? PyExc_FileNotFoundError : PyExc_ValueError, label + ": " + reason);
}

// Gives the title of a table read from one file: "runs/a.pdb" becomes "a.pdb".
std::string base_name(const std::string& label)
{
    if (label == "-") return "standard input";
    return std::filesystem::path(label).filename().string();
}

Selection selection(std::optional<int> model, const std::vector<std::string>& chains,
                    std::optional<int> first, std::optional<int> last)
{
    if (model && *model < 1)
        raise(PyExc_ValueError, "model: model numbers start at 1, got " + std::to_string(*model));
    Selection s;
    s.model = model;
    s.chains = chains;
    if (first) s.first = ResidueBound{*first};
    if (last) s.last = ResidueBound{*last};
    return s;
}

Table file_table(const std::string& label, std::string title, const std::vector<BackboneRow>& rows,
                 const RamaZByModel* rama_z = nullptr)
{
    Table t = rows_table(Leading::file);
    t.title = std::move(title);
    append_rows(t, label, 0, rows, rama_z);
    return t;
}

// Works in three stages: reading without the GIL, reporting with it, and building the table
// without it again. The path is what gets opened, while the label is what messages, the title and
// the rows show.
Table read_file(const std::string& path, const std::string& label, std::optional<int> model,
                const std::vector<std::string>& chains, std::optional<int> first, std::optional<int> last)
{
    const Selection sel = selection(model, chains, first, last);
    TableFile read;
    {
        // The inner block ends the release before the error and the note are looked at, because
        // raising and warning both use the Python API.
        py::gil_scoped_release unlocked;
        read = read_table_file(path, sel);
    }
    const BackboneFile& file = read.file;
    if (!file.error.empty()) raise_read_error(path, label, file.error);
    if (!file.note.empty()) warn(label + ": " + file.note);
    py::gil_scoped_release unlocked;
    return file_table(label, base_name(label), file.rows, read.rama_z.get());
}

// Reads all files in parallel first and reports on them afterwards in input order. The error
// raised is therefore that of the first bad path in the list, however the threads were scheduled.
// With errors set to 'warn', an unreadable file gives a warning and the loop goes on to the next
// one.
Table read_many(const std::vector<std::string>& paths, unsigned jobs, std::optional<int> model,
                const std::vector<std::string>& chains, std::optional<int> first, std::optional<int> last,
                const std::string& errors)
{
    if (errors != "raise" && errors != "warn")
        raise(PyExc_ValueError, "errors: expected 'raise' or 'warn', got '" + errors + "'");
    const Selection sel = selection(model, chains, first, last);
    std::vector<TableFile> read(paths.size());
    {
        py::gil_scoped_release unlocked;
        // hardware_concurrency may return 0 when the count is unknown, hence the lower limit of 1.
        if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
        // No more workers than files: 8 jobs for 3 paths become 3. The inner maximum keeps one job
        // for an empty list, where the work loop ends at once.
        jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(paths.size(), 1)));
        std::atomic<std::size_t> next{0};
        // The atomic increment hands each index to exactly one worker, so read[i] has a single
        // writer and needs no lock. Results land at the index of their path, whichever file
        // finishes first.
        auto work = [&] {
            for (std::size_t i; (i = next++) < paths.size();) read[i] = read_table_file(paths[i], sel);
        };
        std::vector<std::thread> workers;
        // Counting starts at 1 because the calling thread runs the same loop itself: 4 jobs start
        // 3 threads.
        for (unsigned k = 1; k < jobs; ++k) workers.emplace_back(work);
        work();
        // Every worker must be joined before read is examined below, and before the locals that
        // the lambda captures by reference go out of scope.
        for (std::thread& w : workers) w.join();
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const BackboneFile& file = read[i].file;
        if (!file.error.empty()) {
            if (errors == "raise") raise_read_error(paths[i], paths[i], file.error);
            warn(paths[i] + ": " + file.error);
        } else if (!file.note.empty()) {
            warn(paths[i] + ": " + file.note);
        }
    }
    py::gil_scoped_release unlocked;
    Table t = rows_table(Leading::file);
    t.title = paths.size() == 1 ? base_name(paths[0]) : std::to_string(paths.size()) + " files";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        append_rows(t, paths[i], 0, read[i].file.rows, read[i].rama_z.get());
        // Drops each file's rows once they have been appended, so that memory does not hold all
        // the rows read beside the complete table.
        read[i] = {};
    }
    return t;
}

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Numpy arrays mark an undefined angle with NaN, the row structures with an empty optional; this
// is the way from the first to the second.
std::optional<double> defined(double v)
{
    if (std::isnan(v)) return std::nullopt;
    return v;
}

// The number of rows comes from resname. The three angle arrays and next_resname must have at
// least as many entries, since they are indexed without a length test here.
Table validate(Doubles phi, Doubles psi, Doubles omega, const std::vector<std::string>& resname,
               const std::vector<std::string>& next_resname)
{
    const std::size_t n = resname.size();
    Table t;
    t.title = "phipsiplot.validate";
    for (const char* name : {"resname", "phi", "psi", "omega"}) t.add_column(name);
    for (std::string_view name : validation_column_names) t.add_column(std::string(name));
    // The array type guarantees contiguous doubles, converting other input, so plain indexing is
    // right. The pointers are fetched while the GIL is held; the by-value parameters keep the
    // arrays alive while the loop reads them without it.
    const double* f = phi.data();
    const double* s = psi.data();
    const double* w = omega.data();
    py::gil_scoped_release unlocked;
    // One row object serves all passes: each pass sets the same five fields again, so nothing
    // carries over from the residue before, and the remaining fields keep their defaults.
    BackboneRow row;
    for (std::size_t i = 0; i < n; ++i) {
        row.resname = resname[i];
        row.before_proline = next_resname[i] == "PRO";
        row.phi = defined(f[i]);
        row.psi = defined(s[i]);
        row.omega = defined(w[i]);
        t.columns[0].add_text(row.resname);
        t.columns[1].add_real(row.phi, 3);
        t.columns[2].add_real(row.psi, 3);
        t.columns[3].add_real(row.omega, 3);
        // The cells follow the order of validation_column_names and start after the four columns
        // filled above, so cell k belongs in column 4 + k. Another leading column would have to
        // change that offset too.
        const auto cells = validation_cells(row);
        for (std::size_t k = 0; k < cells.size(); ++k) t.columns[4 + k].add(cells[k]);
    }
    return t;
}

// Turns a cell's text back into the enumeration by comparing it with the name of each value. A
// column that is not text, a missing cell (negative code) and an unknown name all give no
// evaluation.
std::optional<Evaluation> evaluation_named(const Column& c, std::size_t i)
{
    if (c.kind != Column::Kind::text || c.codes[i] < 0) return std::nullopt;
    const std::string& name = c.categories[static_cast<std::size_t>(c.codes[i])];
    for (Evaluation e : {Evaluation::Favored, Evaluation::Allowed, Evaluation::Outlier})
        if (evaluation_name(e) == name) return e;
    return std::nullopt;
}

// Groups the rows by their identifying columns, collects statistics for each group and writes one
// row per group. Model and frame are not among the keys, so rows that differ only there are
// merged; that merging is what makes the ensemble.
Table ensemble(Table& in)
{
    Column* phi = in.find("phi");
    Column* psi = in.find("psi");
    Column* eval = in.find("evaluation");
    if (!phi || !psi || !eval)
        raise(PyExc_ValueError, "ensemble: the table needs the columns phi, psi and evaluation");
    std::vector<Column*> keys;
    // Key columns are optional: a trajectory's table without a file column is grouped by the
    // others. The order here is also the column order of the result.
    for (const char* name : {"file", "chain", "resseq", "icode", "altloc", "resname"})
        if (Column* c = in.find(name)) keys.push_back(c);
    Table out;
    out.title = in.title;
    for (Column* k : keys) {
        Column& c = out.add_column(k->name);
        // With the categories copied, the output column can take over the input's codes unchanged
        // further down.
        c.categories = k->categories;
    }
    for (std::string_view name : ensemble_column_names) out.add_column(std::string(name));

    py::gil_scoped_release unlocked;
    // Maps a key to a group number, which indexes both stats and first_row; the two vectors must
    // grow together. Output runs over the group numbers and not over the map, so groups appear in
    // the order their first rows do, not in key order.
    std::map<std::vector<std::int64_t>, std::size_t> groups;
    std::vector<EnsembleStats> stats;
    std::vector<std::size_t> first_row;
    std::vector<std::int64_t> key(keys.size());
    // Reduces a cell to an integer so that keys of mixed columns compare quickly. Text is compared
    // by its code, and real numbers to the nearest thousandth: 12.3456 becomes 12346. A column of
    // unset kind gives 0 for every row and so separates nothing.
    const auto value = [](const Column& c, std::size_t i) -> std::int64_t {
        switch (c.kind) {
        case Column::Kind::integer: return c.ints[i];
        case Column::Kind::text: return c.codes[i];
        case Column::Kind::real: return static_cast<std::int64_t>(std::llround(c.reals[i] * 1000));
        case Column::Kind::unset: break;
        }
        return 0;
    };
    // A column that never received a number is not of real kind; its angles count as undefined.
    const auto angle = [](const Column& c, std::size_t i) -> std::optional<double> {
        if (c.kind != Column::Kind::real) return std::nullopt;
        return defined(c.reals[i]);
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        for (std::size_t k = 0; k < keys.size(); ++k) key[k] = value(*keys[k], i);
        // stats.size() is the number the next new group would get, and try_emplace stores it only
        // if the key is new. The first two residues get 0 and 1; a later row of the first one
        // finds 0, with fresh false, and is added to that group.
        const auto [at, fresh] = groups.try_emplace(key, stats.size());
        if (fresh) {
            stats.emplace_back();
            first_row.push_back(i);
        }
        stats[at->second].add(angle(*phi, i), angle(*psi, i), evaluation_named(*eval, i));
    }
    for (std::size_t g = 0; g < stats.size(); ++g) {
        const std::size_t i = first_row[g];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            Column& c = out.columns[k];
            // The identifying cells are copied from the group's first row, by kind, so that
            // numbers keep their type and decimals. Output column k matches keys[k] because the
            // key columns were added first.
            switch (keys[k]->kind) {
            case Column::Kind::integer: c.add_int(keys[k]->ints[i]); break;
            case Column::Kind::real: c.add_real(keys[k]->reals[i], keys[k]->decimals); break;
            case Column::Kind::text: c.add_code(keys[k]->codes[i]); break;
            case Column::Kind::unset: c.add_missing(); break;
            }
        }
        const auto cells = ensemble_cells(stats[g]);
        for (std::size_t k = 0; k < cells.size(); ++k) out.columns[keys.size() + k].add(cells[k]);
    }
    return out;
}

// A trajectory's backbone, worked out once from its topology; each frame's
// positions then give that frame's rows.
class Trajectory {
public:
    using Indices = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;
    using Positions = py::array_t<float, py::array::c_style | py::array::forcecast>;

    // The backbone is built in the initializer list, so length errors are raised before frames_
    // exists. A topology without a complete residue is refused here, before any frame is accepted.
    Trajectory(Indices n, Indices ca, Indices c,
               py::array_t<bool, py::array::c_style | py::array::forcecast> follows,
               const std::vector<std::string>& chain, Indices resseq, const std::vector<std::string>& icode,
               const std::vector<std::string>& resname, std::string title, std::size_t frames)
        : frames_(topology(n, ca, c, follows, chain, resseq, icode, resname), std::move(title))
    {
        if (frames_.rows_per_frame() == 0)
            raise(PyExc_ValueError, "trajectory: no residue has the atoms N, CA and C");
        frames_.expect(frames);
    }

    void add_frame(std::int64_t frame, Positions positions)
    {
        // The number of dimensions is tested first, because asking for the extent of an axis that
        // does not exist would itself throw.
        if (positions.ndim() != 2 || positions.shape(1) != 3)
            raise(PyExc_ValueError, "positions: expected an array of shape (atoms, 3)");
        check_atoms(positions.shape(0));
        const float* p = positions.data();
        py::gil_scoped_release unlocked;
        // A single frame is passed as a span over the local frame number. The stride is 0 because
        // there is no second frame to step to, and one job is enough.
        frames_.add({&frame, 1}, p, 0, 1);
    }

    // Many frames at once, from an array of shape (frames, atoms, 3), shared
    // among `jobs` worker threads.
    void add_frames(Indices frames, Positions positions, unsigned jobs)
    {
        // Besides the shape, the first extent must equal the number of frame numbers, since
        // numbers and positions are paired by index.
        if (positions.ndim() != 3 || positions.shape(2) != 3 || positions.shape(0) != frames.size())
            raise(PyExc_ValueError,
                  "positions: expected an array of shape (frames, atoms, 3), one per frame number");
        check_atoms(positions.shape(1));
        const float* p = positions.data();
        const std::span<const std::int64_t> numbers(frames.data(), static_cast<std::size_t>(frames.size()));
        // Counted in floats, not bytes: with 100 atoms, consecutive frames start 300 floats apart.
        const auto stride = static_cast<std::size_t>(positions.shape(1)) * 3;
        // Released only after the shape checks and after the pointers have been taken, all of
        // which touch Python objects. The parameters hold the arrays until the call returns.
        py::gil_scoped_release unlocked;
        frames_.add(numbers, p, stride, jobs);
    }

    // The rows so far; the trajectory is empty afterwards.
    Table table()
    {
        py::gil_scoped_release unlocked;
        return frames_.table();
    }

private:
    // Static because the constructor calls it before frames_ has been built. It turns the parallel
    // arrays, one entry per residue, into one structure per residue.
    static std::vector<TopologyResidue>
    topology(Indices n, Indices ca, Indices c,
             py::array_t<bool, py::array::c_style | py::array::forcecast> follows,
             const std::vector<std::string>& chain, Indices resseq, const std::vector<std::string>& icode,
             const std::vector<std::string>& resname)
    {
        const auto count = static_cast<std::size_t>(n.size());
        // Every length is compared with that of n before the loop, which indexes the string
        // vectors without a check of its own.
        for (std::size_t size : {static_cast<std::size_t>(ca.size()), static_cast<std::size_t>(c.size()),
                                 static_cast<std::size_t>(follows.size()), chain.size(),
                                 static_cast<std::size_t>(resseq.size()), icode.size(), resname.size()})
            if (size != count)
                raise(PyExc_ValueError, "trajectory: every residue array needs the same length");
        std::vector<TopologyResidue> residues(count);
        for (std::size_t i = 0; i < count; ++i) {
            TopologyResidue& r = residues[i];
            r.n = n.at(i);
            r.ca = ca.at(i);
            r.c = c.at(i);
            // The first residue has nothing before it, so its flag is forced to false whatever the
            // array says.
            r.follows = i > 0 && follows.at(i);
            r.chain = chain[i];
            r.resseq = static_cast<int>(resseq.at(i));
            // An empty insertion code becomes a blank; of a longer string only the first character
            // is kept.
            r.icode = icode[i].empty() ? ' ' : icode[i][0];
            r.resname = resname[i];
        }
        return residues;
    }

    // Atom indices count from 0, so the number of atoms must exceed the largest index: if the
    // topology names atom 99, 99 atoms are refused and 100 accepted. Both frame methods call this
    // before handing over a bare pointer, which no longer carries the array's size.
    void check_atoms(py::ssize_t atoms) const
    {
        if (atoms <= frames_.max_index())
            raise(PyExc_ValueError, "positions: " + std::to_string(atoms) +
                                        " atoms, but the topology names atom " +
                                        std::to_string(frames_.max_index()));
    }

    FrameTable frames_;
};

// Sets KeyError, so that table["x"] fails in Python as a dictionary would. The result refers into
// the table and is valid only as long as its columns stay in place.
const Column& column(const Table& t, const std::string& name)
{
    for (const Column& c : t.columns)
        if (c.name == name) return c;
    PyErr_SetString(PyExc_KeyError, name.c_str());
    throw py::error_already_set();
}

// Copies the values into a new numpy array, so changing the array in Python leaves the table as it
// was. The allocator is a template parameter so that vectors with their own allocator are accepted
// too.
template <typename T, typename Allocator>
py::array_t<T> array_of(const std::vector<T, Allocator>& values)
{
    py::array_t<T> a(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), a.mutable_data());
    return a;
}

// Names from files may hold any bytes: what is not UTF-8 shows as U+FFFD.
py::list category_names(const Column& c)
{
    py::list names;
    for (const std::string& s : c.categories) {
        // The decoder returns a new reference, which the steal below takes over without raising
        // the count; borrowing it would leak one string per category.
        PyObject* text = PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace");
        if (!text) throw py::error_already_set();
        names.append(py::reinterpret_steal<py::str>(text));
    }
    return names;
}

py::object values(const Column& c)
{
    switch (c.kind) {
    case Column::Kind::integer: return array_of(c.ints);
    case Column::Kind::real: return array_of(c.reals);
    case Column::Kind::unset:
        return array_of(std::vector<double>(c.size(), std::nan("")));  // nothing defined
    case Column::Kind::text: break;
    }
    // One Python string is made per category and shared by all rows that name it, so a long column
    // with few distinct names costs little more than its pointers.
    const py::list names = category_names(c);
    py::array out(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(c.codes.size())});
    auto** cells = static_cast<PyObject**>(out.mutable_data());
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        PyObject* v = c.codes[i] < 0 ? Py_None : names[static_cast<std::size_t>(c.codes[i])].ptr();
        // The array owns one reference per cell, None included, so the count is raised before the
        // pointer is stored. The old content is released with the variant that accepts null, as a
        // new object array may hold null pointers.
        Py_INCREF(v);
        Py_XDECREF(cells[i]);
        cells[i] = v;
    }
    return out;
}

py::object to_pandas(const Table& t)
{
    // Imported at the call, so pandas is needed only by those who use this method.
    py::module_ pd = py::module_::import("pandas");
    py::dict data;
    for (const Column& c : t.columns) {
        // Text goes over as codes plus names, without a string per row; pandas takes the code -1
        // as a missing value.
        if (c.kind == Column::Kind::text) {
            data[py::str(c.name)] =
                pd.attr("Categorical").attr("from_codes")(array_of(c.codes), category_names(c));
        } else {
            data[py::str(c.name)] = values(c);
        }
    }
    return pd.attr("DataFrame")(data);
}

std::string svg(Table& t, std::optional<std::string> rama_class)
{
    std::optional<RamaClass> only;
    if (rama_class) {
        only = rama_class_named(*rama_class);
        if (!only)
            raise(PyExc_ValueError, "rama_class: not a class: " + *rama_class +
                                        " (General, Glycine, trans-Pro, cis-Pro, pre-Pro, Ile/Val)");
    }
    bool several = false;
    std::vector<std::string> files;
    // Also fills files with one entry per returned row, which the grouping below relies on. No
    // rows from a table that has some means that needed columns are absent; an empty table passes
    // and gives an empty plot.
    const std::vector<BackboneRow> rows = figure_rows(t, several, &files);
    if (rows.empty() && t.size() > 0)
        raise(PyExc_ValueError,
              "figure: the table needs the columns phi, psi and class (an ensemble's statistics "
              "cannot be drawn: draw the table it was made from)");
    // Everything that can raise a Python error lies above this line; from here on only the
    // library's own drawing code runs.
    py::gil_scoped_release unlocked;
    // Drawn as the command line draws it: several frames, models or files,
    // or many residues, as density; the files' outliers named with their
    // file, as --combine names them.
    if (std::adjacent_find(files.begin(), files.end(), std::not_equal_to<>()) == files.end())
        return figure::render_svg(several || draws_density(rows) ? rama_density_figure(t.title, rows, only)
                                                                 : rama_figure(t.title, rows, only));
    figure::Figure fig = rama_panels(t.title, only);
    // Takes the rows in runs of the same file: for files a, a, b the parts are rows 0 to 1 and row
    // 2. Each run is added to the same panels with its own file name, and from then moves to the
    // start of the next run, so every row is drawn once.
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from;
        while (to < rows.size() && files[to] == files[from]) ++to;
        const std::span<const BackboneRow> part(rows.data() + from, to - from);
        add_rama_points(fig,
                        rama_points(part, ModifiedResidues::skip, true,
                                    std::filesystem::path(files[from]).filename().string()),
                        only, true);
        from = to;
    }
    return figure::render_svg(fig);
}

py::object figure(Table& t, std::optional<std::string> path, std::optional<std::string> rama_class)
{
    // The drawing comes before the file is opened, so that a wrong class name or an unsuitable
    // table does not leave an existing file emptied.
    std::string text = svg(t, rama_class);
    if (path) {
        std::FILE* f = std::fopen(path->c_str(), "wb");
        if (!f) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path->c_str());
            throw py::error_already_set();
        }
        // The write result is kept and the file closed in either case. Closing is checked as well,
        // because buffered data may reach the disk only then and a full disk would show up there.
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (std::fclose(f) != 0 || !written) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path->c_str());
            throw py::error_already_set();
        }
    }
    return py::str(text);
}

// Gives, for example, "<phipsiplot.Table: 2 rows; phi psi>"; the blank goes before each name but
// the first.
std::string repr(const Table& t)
{
    std::string s =
        "<phipsiplot.Table: " + std::to_string(t.size()) + (t.size() == 1 ? " row" : " rows") + "; ";
    for (std::size_t k = 0; k < t.columns.size(); ++k) s += (k ? " " : "") + t.columns[k].name;
    return s + ">";
}

}  // namespace
}  // namespace phipsi::python

PYBIND11_MODULE(_core, m)
{
    using namespace phipsi::python;
    // Both checks run once, when the module is imported and before any type is registered.
    check_column_rules();
    FrameTable::check_columns();
    m.doc() = "The compiled part of phipsiplot; use the phipsiplot package.";

    py::class_<Table>(m, "Table",
                      R"doc(Residues as columns: one row per residue (per conformer, per model or frame).

The columns are those of the command line's tables (``phipsiplot --format
tsv``), with the same names and meaning: ``file model chain resseq icode altloc
resname phi psi omega class score evaluation peptide`` (and any the tables
gain), or ``frame`` in place of ``file`` and ``model`` for a trajectory.

``table["phi"]`` is a numpy array: float64 with NaN where an angle is
undefined, int64 for whole numbers, and object arrays of str (None where
undefined) for names. ``to_pandas()`` gives a DataFrame with the same columns,
names as categories. ``figure()`` draws the Ramachandran plot as SVG; in a
notebook the table shows itself as that plot.)doc")
        .def_property_readonly(
            "columns",
            [](const Table& t) {
                std::vector<std::string> names;
                for (const Column& c : t.columns) names.push_back(c.name);
                return names;
            },
            "The column names, in order.")
        .def("__len__", &Table::size, "The number of rows.")
        .def(
            "__getitem__", [](const Table& t, const std::string& name) { return values(column(t, name)); },
            py::arg("name"),
            "The column as a numpy array (float64 with NaN, int64, or objects: str or None).")
        .def(
            "__contains__", [](Table& t, const std::string& name) { return t.find(name) != nullptr; },
            py::arg("name"))
        .def(
            "decimals",
            [](const Table& t, const std::string& name) -> std::optional<int> {
                const Column& c = column(t, name);
                // A real column whose decimals are negative has no fixed number of them and
                // answers None, like text and whole numbers; an unknown name raises KeyError
                // through column().
                if (c.kind != Column::Kind::real || c.decimals < 0) return std::nullopt;
                return c.decimals;
            },
            py::arg("name"),
            "The decimals the command line's tables print of a number column (None for other columns).")
        .def(
            "to_pandas", &to_pandas,
            "A pandas DataFrame of the table: float64 (NaN where undefined), int64, and categories for names.")
        .def("figure", &figure, py::arg("path") = py::none(), py::kw_only(),
             py::arg("rama_class") = py::none(),
             R"doc(The Ramachandran plot as an SVG document (a str); also written to ``path`` when given.

One panel per residue class (or only ``rama_class``: "General", "Glycine",
"trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"), with the Top8000 favoured and
allowed regions. One model: a dot per residue, coloured by its evaluation,
outliers named. Several models, frames or files, or more than 5000 residues:
how often each 2-degree bin is visited, on a logarithmic colour scale, with
the outliers on top (named with their file when there are several).)doc")
        .def(
            "_repr_svg_",
            [](Table& t) -> py::object {
                // A table that cannot be drawn, such as an ensemble's statistics, returns None
                // instead of raising, and the notebook then falls back on another representation.
                if (!t.find("phi") || !t.find("class")) return py::none();
                return py::str(svg(t, std::nullopt));
            },
            "The figure, for notebooks.")
        .def("__repr__", &repr);

    // The functions with a leading underscore are meant for the Python package around this module.
    // They have no default values, so the package has to pass every argument.
    m.def("_read", &read_file, py::arg("path"), py::arg("label"), py::arg("model"), py::arg("chains"),
          py::arg("first"), py::arg("last"));
    m.def("_read_many", &read_many, py::arg("paths"), py::arg("jobs"), py::arg("model"), py::arg("chains"),
          py::arg("first"), py::arg("last"), py::arg("errors"));
    m.def("_validate", &validate, py::arg("phi"), py::arg("psi"), py::arg("omega"), py::arg("resname"),
          py::arg("next_resname"));
    m.def("ensemble", &ensemble, py::arg("table"),
          R"doc(Per-residue statistics over the models or frames of a table.

One row per residue (per file and conformer), in the order residues first
appear: its id columns, then ``count`` (models or frames with the residue),
``favored``, ``allowed``, ``outlier`` (fractions of those where phi and psi are
defined; NaN when none), ``phi_mean``, ``psi_mean`` (circular means, degrees)
and ``phi_spread``, ``psi_spread`` (circular standard deviations, degrees). The
same as ``phipsiplot --format ensemble``.)doc");
    py::class_<Trajectory>(m, "_Trajectory")
        .def(py::init<Trajectory::Indices, Trajectory::Indices, Trajectory::Indices,
                      py::array_t<bool, py::array::c_style | py::array::forcecast>,
                      const std::vector<std::string>&, Trajectory::Indices, const std::vector<std::string>&,
                      const std::vector<std::string>&, std::string, std::size_t>(),
             py::arg("n"), py::arg("ca"), py::arg("c"), py::arg("follows"), py::arg("chain"),
             py::arg("resseq"), py::arg("icode"), py::arg("resname"), py::arg("title"), py::arg("frames") = 0)
        .def("add_frame", &Trajectory::add_frame, py::arg("frame"), py::arg("positions"))
        .def("add_frames", &Trajectory::add_frames, py::arg("frames"), py::arg("positions"), py::arg("jobs"))
        .def("table", &Trajectory::table);
}
