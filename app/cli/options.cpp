/*
 * Turns the arguments into Options, or into an exit status when there is nothing to run. CLI11
 * judges single values while it parses, through the validators built here; rules that join several
 * options are tested afterwards, one by one, and the first one broken ends with a usage message
 * and status 2. Values that need more work, such as the range, the figure's width and the report's
 * answers, are parsed into local variables and reach the Options only in those later tests.
 */
#include "cli/options.hpp"

#include <charconv>
#include <map>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/figure_output.hpp"
#include "cli/version.hpp"
#include "formats/terminal_plot.hpp"
#include "ramaz/rama_z_tables.hpp"
#include "text/program_line.hpp"
#include "validation/attribution.hpp"
#include "validation/rama_class.hpp"

namespace phipsi::cli {

namespace {

constexpr const char* usage_line = "Usage: phipsiplot [OPTION]... FILE...";

constexpr const char* examples = R"(Formats:
  plot      (default) a Ramachandran plot for the terminal: the favoured
            (':') and allowed ('.') regions of one class (--class), on top
            how many residues each cell holds ('o' one, 2-9, '*' ten or
            more, 'X' a cell with an outlier), then the Favored, Allowed
            and OUTLIER counts with their goals, the outliers, and the cis
            and twisted peptides; --columns wide (default 80)
  ramalyze  the text phenix.ramalyze prints, line for line
  rama-z    the text phenix.rama_z prints, line for line: each residue's
            secondary structure and z, then the model's Rama-Z
  tsv       tab-separated, one header line, then one row per residue (per
            conformer, per model): file model chain resseq icode altloc
            resname phi psi omega class score evaluation peptide; angles in
            degrees with 3 decimals, score in percent with 2, empty where
            undefined
  csv       the same columns, comma-separated (RFC 4180 quoting)
  jsonl     one JSON object per row, the same keys; null where undefined
  report    the report file the dialogue writes, byte for byte, its answers
            given by --range, --chain-number, --title, --table, --symbol,
            --keep-glycine, --glycine-symbol, --columns and --rows; one PDB
            file

Classes (--class): General, Glycine, trans-Pro, cis-Pro, pre-Pro, Ile/Val,
or all (the plot leaves out classes without residues and names them).
Colour (--color): auto (when the output is a terminal and NO_COLOR is not
set), always or never.

Figures (--svg, --png, --pdf): one dot per residue, coloured by its
evaluation. A file of several models, one of more than 5000 residues, and
--combine of several files are drawn as density instead: each panel shades
its 2 x 2 degree bins by how many residues fall there (log scale, the colour
bar under the panels), with the outliers as dots on top.

Files are PDB or PDBx/mmCIF, either of them gzip-compressed, recognised by
content; - reads standard input. Without arguments phipsiplot asks its
questions and draws the plot.

Examples:
  phipsiplot data/1hpv.pdb
  phipsiplot --class all --color never data/1hpv.pdb
  phipsiplot --format ramalyze data/1hpv.pdb
  phipsiplot --chain A --range 10:50 --format csv -o 1hpv.csv data/1hpv.pdb
  phipsiplot --model 2 --format jsonl 2k9q.cif.gz
  phipsiplot --format report --table --columns 80 -o 1hpv.txt data/1hpv.pdb
  find pdb/ -name '*.ent.gz' > list; phipsiplot -j 8 --format tsv --files-from list -o all.tsv
  phipsiplot --format tsv --combine --pdf survey.pdf -o all.tsv --files-from list

Exit status: 0 when every file was read, 2 when a file could not be read,
the output could not be written, or an option was wrong; 1 when --model,
--chain and --range matched no residue in any file, or when --format report
stops before the report (too many main-chain atoms in one residue).)";

// The whole text must be one number: from_chars stops at the first character it cannot use, and
// the pointer test then refuses "12x". Empty text, a leading space or plus sign, and a number too
// large for int fail too. After a failure value may still have changed: "12x" leaves 12 in it.
bool parse_int(std::string_view text, int& value)
{
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && p == text.data() + text.size();
}

// A residue number, with an insertion code letter after it or none: 9, -3, 9A.
// CLI11's own range check prints its bounds as 30.000000.
CLI::Validator between(double lo, double hi)
{
    // CLI11 takes an empty string from a validator as approval and any other as the error message.
    return CLI::Validator(
        [lo, hi](const std::string& v) {
            double x = 0;
            std::istringstream in(v);
            // eof() holds only when the number ran to the end of the text, so "30pt" is refused
            // although 30 could be read from it.
            if (in >> x && in.eof() && x >= lo && x <= hi) return std::string();
            std::ostringstream m;
            m << "must be " << lo << " to " << hi << ", got " << v;
            return m.str();
        },
        "");
}

// A last letter is cut off as the insertion code and the rest must be a whole number: "9A" gives 9
// and 'A', "-3" gives -3 and no code. "A" alone leaves nothing to read and fails, and so does
// "9AB", whose rest is "9A".
bool parse_bound(std::string_view text, ResidueBound& bound)
{
    bound.icode = '\0';
    const char last = text.empty() ? '\0' : text.back();
    if ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z')) {
        bound.icode = text.back();
        text.remove_suffix(1);
    }
    return parse_int(text, bound.number);
}

// Codes are compared only when the numbers are equal and both ends have one, so 9:9A and 9A:9 both
// pass while 9B:9A is refused. The comparison is by character code, which puts small letters after
// capitals: 9a:9B is refused.
bool after(const ResidueBound& a, const ResidueBound& b)
{
    if (a.number != b.number) return a.number > b.number;
    return a.icode != '\0' && b.icode != '\0' && a.icode > b.icode;
}

// FIRST:LAST, either side may be left empty for "from the start" / "to the end".
std::string parse_range(const std::string& text, Selection& selection)
{
    // The first colon splits the text; a second one stays in the LAST part, where parse_bound
    // refuses it.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return "expected FIRST:LAST, got " + text;
    ResidueBound first, last;
    const std::string_view a = std::string_view(text).substr(0, colon);
    const std::string_view b = std::string_view(text).substr(colon + 1);
    if (!a.empty() && !parse_bound(a, first))
        return "FIRST is not a residue number (a whole number, an insertion code after it or none): " + text;
    if (!b.empty() && !parse_bound(b, last))
        return "LAST is not a residue number (a whole number, an insertion code after it or none): " + text;
    if (!a.empty() && !b.empty() && after(first, last)) return "FIRST is after LAST: " + text;
    // The selection is written only after both ends have passed, so a refused range leaves it as
    // it was. ":50" sets only last, and ":" alone is accepted and sets neither.
    if (!a.empty()) selection.first = first;
    if (!b.empty()) selection.last = last;
    return {};
}

// A name from a fixed list, turned into its value by CLI11 before the value
// is stored: the option's variable is typed, and a wrong name is a usage
// error that lists the right ones.
template <class Value>
CLI::Validator named(std::vector<std::pair<std::string, Value>> names, std::string what)
{
    // Joins the names for the error message: three of them read "auto, always or never".
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i].first;
    // The validator outlives this call, so it owns its names, its description and the list instead
    // of referring to them.
    return CLI::Validator(
        [names = std::move(names), what = std::move(what), list](std::string& value) {
            for (const auto& [name, v] : names)
                if (value == name) {
                    // CLI11 converts the changed text to the enum through its integer value: "csv"
                    // becomes "4", its place in Format.
                    value = std::to_string(static_cast<int>(v));
                    return std::string();
                }
            return "not " + what + ": '" + value + "' (" + list + ")";
        },
        "");
}

// 180mm, 7in, 7.5in: the printed width, in millimetres.
std::string parse_figure_size(const std::string& text, double& mm)
{
    // The text is cut at the first character that is neither digit nor point: "7.5in" gives "7.5"
    // and "in". A minus sign is cut at once, leaves no number and is refused; without a unit the
    // number is the whole text and the empty suffix is refused.
    const std::size_t unit = text.find_first_not_of("0123456789.");
    const std::string_view number = std::string_view(text).substr(0, unit);
    const std::string_view suffix = unit == std::string::npos ? "" : std::string_view(text).substr(unit);
    double value = 0;
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must be used up, which refuses "1.2.3mm": from_chars stops at the second point.
    if (number.empty() || ec != std::errc() || p != number.data() + number.size() ||
        (suffix != "mm" && suffix != "in"))
        return "expected a width such as 180mm or 7in, got " + text;
    mm = suffix == "in" ? value * 25.4 : value;
    // The limits hold for the converted width: 7in is 177.8mm and passes, 1in is 25.4mm and does
    // not. By then mm is already set, so the caller must heed the returned message and not the
    // value.
    if (mm < 40 || mm > 1000) return "the figure must be 40mm to 1000mm wide, got " + text;
    return {};
}

// A one-character option value.
CLI::Validator one_character()
{
    return CLI::Validator(
        [](const std::string& v) {
            // The size is in bytes, so a letter that UTF-8 writes in two or more is refused, as is
            // an empty value. report_choices relies on this when it reads the first character.
            return v.size() == 1 ? std::string() : "expected one character, got '" + v + "'";
        },
        "");
}

// The options of --format report become the answers the dialogue would have
// been given, through the dialogue's own rules.
std::string report_choices(const CLI::App& app, const Options& o, const std::string& title,
                           const std::string& symbol, const std::string& glycine_symbol, long long columns,
                           long long rows, ReportChoices& c)
{
    // These are looked up by app.count and not by value, so an option given with its default value
    // is still noticed under another format.
    const char* report_only[] = {"--chain-number", "--title",          "--table",   "--symbol",
                                 "--keep-glycine", "--glycine-symbol", "--columns", "--rows"};
    if (o.format != Format::report) {
        for (const char* name : report_only) {
            // --columns serves two formats: it is passed over for plot, whose limits parse_options
            // tests later, and its message names both.
            const bool width = std::string_view(name) == "--columns";
            if (width && o.format == Format::plot) continue;  // the terminal plot's width
            if (app.count(name) > 0)
                return std::string(name) + (width ? " applies only to --format plot or report"
                                                  : " applies only to --format report");
        }
        return {};
    }
    // A list counts as one input in the sum, so the second test is what refuses a list given
    // alone; what remains is exactly one FILE.
    if (o.files.size() + (o.files_from.empty() ? 0 : 1) != 1 || !o.files_from.empty())
        return "--format report reads exactly one file";
    if (o.selection.model || !o.selection.chains.empty())
        return "--format report reads every model and chain; --model and --chain do not apply";
    // One open end, as in "10:", is refused here. With both ends missing the range in c is left
    // untouched.
    if (o.selection.first.has_value() != o.selection.last.has_value())
        return "--format report needs both ends of --range FIRST:LAST";
    // The test above has made sure that first is set whenever last is, so both can be read.
    if (o.selection.last) {
        if (o.selection.first->icode || o.selection.last->icode)
            return "--format report reads residue numbers without insertion codes in --range";
        c.range = residue_range(o.selection.first->number, o.selection.last->number);
    }
    c.output_name = o.output.empty() ? "-" : o.output;
    c.title = title_from(title);
    // Empty means the option was not given, since one_character() lets no empty value through; the
    // drawing mode then stays as it was.
    if (!symbol.empty()) {
        c.plot.mode = SymbolMode::single_symbol;
        c.plot.symbol = symbol_answer(symbol[0], c.plot.symbol);
    }
    if (!glycine_symbol.empty())
        c.plot.glycine_symbol = symbol_answer(glycine_symbol[0], c.plot.glycine_symbol);
    // columns and rows are 0 when not given, and plot_columns and plot_rows settle the values. The
    // width comes first because the rows are worked out from the settled width, not from the
    // number typed.
    c.plot.columns = plot_columns(columns);
    c.plot.rows = plot_rows(rows, c.plot.columns);
    return {};
}

}  // namespace

// Options come back only with status 0. Help and version text go to out and give no options but
// status 0; a usage error goes to err with status 2, so the caller must look at the options before
// it uses them.
Parsed parse_options(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // CLI11 keeps references to the fields of o and to the local variables below and fills them
    // during app.parse, so they must stay in place until then.
    Options o;
    // A plain number for CLI11 to fill; it is copied to the selection only when --model was given,
    // so that an absent option does not read as model 0.
    int model = 0;
    // Taken from the format table, so a format added there is accepted by --format and listed in
    // its error message without a change here. The help texts are written by hand and need one.
    std::vector<std::pair<std::string, Format>> format_names;
    for (const FormatEntry& f : format_table()) format_names.emplace_back(f.name, f.format);
    std::string range;
    std::string title, symbol, glycine_symbol;
    long long columns = 0, rows = 0;

    CLI::App app{
        "Backbone dihedral angles (phi, psi, omega) of protein structures, judged against the Top8000\n"
        "reference distributions (Favored, Allowed, OUTLIER).",
        "phipsiplot"};
    app.footer(examples);
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string(version_text));
    app.add_option("FILE", o.files, "Structure files, read in this order (- is standard input)")
        ->type_name("");
    // Only the name is stored: the list is not opened here, so one that cannot be read is no usage
    // error.
    app.add_option("--files-from", o.files_from, "Also read the files named in LIST, one path a line")
        ->type_name("LIST");
    app.add_option("-o,--output", o.output, "Write to FILE instead of standard output")->type_name("FILE");
    // The names are moved into the validator, so format_names must not be used after this.
    app.add_option("--format", o.format,
                   "Output format: plot, ramalyze, tsv, csv, jsonl, report or ensemble (one row per "
                   "residue over all models) (default plot)")
        ->type_name("FORMAT")
        ->transform(named(std::move(format_names), "a format"));
    app.add_option_function<std::string>(
           "--class",
           [&o](const std::string& name) {
               // Any letter case; the one check below has let only these through.
               const std::optional<RamaClass> c = name == "all" ? std::nullopt : rama_class_named(name);
               // "all" empties both fields. An empty figure_class stands for six panels in the
               // layout test below, a chosen class for one.
               o.plot_class = c;
               o.figure_class = c;
           },
           "The class the plot and the figure show, or all (default: General in the plot, all six in the figure)")
        ->type_name("NAME")
        ->check([](const std::string& name) {
            return name == "all" || rama_class_named(name) ? std::string()
                                                           : "not a class: " + name +
                                                                 " (General, Glycine, trans-Pro, "
                                                                 "cis-Pro, pre-Pro, Ile/Val, all)";
        });
    app.add_option("--color", o.color, "Colour the plot: auto, always or never (default auto)")
        ->type_name("WHEN")
        ->transform(named<ColorMode>(
            {{"auto", ColorMode::Auto}, {"always", ColorMode::Always}, {"never", ColorMode::Never}},
            "a colour mode"));
    // Models are numbered from 1 in both file formats.
    auto* model_opt = app.add_option("--model", model, "Only model N (its number in the file)")
                          ->type_name("N")
                          ->check(CLI::Validator(
                              [](const std::string& v) {
                                  // A number used for this check only; CLI11 converts the text
                                  // again when it stores it in model.
                                  int n = 0;
                                  // An empty value would read as 0.
                                  if (!parse_int(v, n)) return "not a model number: '" + v + "'";
                                  return n >= 1 ? std::string() : "model numbers start at 1, got " + v;
                              },
                              ""));
    // "--chain A,B x.pdb" selects two chains and leaves x.pdb to the files; repeated options add
    // to the same list.
    app.add_option("--chain", o.selection.chains, "Only these chains, by ID (A,B or --chain A --chain B)")
        ->type_name("IDS")
        ->delimiter(',')
        ->allow_extra_args(false);  // one value an occurrence: the files come after it
    // Kept as text: CLI11 has no notion of a range open at one end, so parse_range reads it after
    // parsing.
    app.add_option("--range", range, "Only residues numbered FIRST to LAST (either may be omitted)")
        ->type_name("FIRST:LAST");
    // The empty description keeps CLI11's own wording of the limits out of the help.
    app.add_option("-j,--jobs", o.jobs, "Read N files at a time (default: the CPUs available)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u).description(""));
    app.add_option(
           "--reader", o.reader,
           "Reader of the files: auto (the streaming reader, gemmi for what it declines), gemmi, or fast "
           "(the streaming reader alone; a file it declines is an error) (default auto)")
        ->type_name("NAME")
        ->transform(CLI::CheckedTransformer(std::map<std::string, Reader>{
            {"auto", Reader::automatic}, {"fast", Reader::fast}, {"gemmi", Reader::gemmi}}));
    app.add_flag("-q,--quiet", o.quiet, "No progress line");
    app.add_flag("--no-header", o.no_header, "No header line (for parts to be concatenated)");
    app.add_flag(
        "--evaluate-modified", o.evaluate_modified,
        "Evaluate and count modified amino acids (HYP, SEP, ...) by their parent's class; by default only "
        "the 20 standard amino acids and MSE are, as MolProbity counts");

    const std::string report = "Report (--format report)";
    // Stored straight in the report's choices, like the switches of this group; the title, symbols
    // and sizes pass through report_choices first.
    app.add_option("--chain-number", o.report.chain,
                   "Chain number named in the report's summary (default 0: all)")
        ->type_name("N")
        ->group(report);
    app.add_option("--title", title, "Title line of the plot (80 characters at most are kept)")
        ->type_name("TEXT")
        ->group(report);
    app.add_flag("--table", o.report.table, "Add the table of phi and psi of every residue")->group(report);
    app.add_option("--symbol", symbol, "Draw every residue as C instead of its one-letter code")
        ->type_name("C")
        ->check(one_character())
        ->group(report);
    app.add_flag("--keep-glycine", o.report.plot.keep_glycine, "Draw and judge glycines too")->group(report);
    // What it needs is checked after parsing: CLI11 lists the needed options
    // in the help in the order of their addresses, which changes from run to run.
    app.add_option("--glycine-symbol", glycine_symbol,
                   "Draw glycines as C (with --symbol and --keep-glycine)")
        ->type_name("C")
        ->check(one_character())
        ->group(report);
    // No check here, because the limits depend on the format, which may come later on the command
    // line. It is left out of the report group because the plot takes it too.
    app.add_option("--columns", columns,
                   "Width of the plot: for --format plot at least 27 (default 80); for --format report "
                   "raised to even, at most 250 (default 124)")
        ->type_name("N");
    app.add_option("--rows", rows, "Plot rows: 20 or less gives columns / 2.1 (default)")
        ->type_name("N")
        ->group(report);

    const std::string figures = "Figures";
    auto* svg =
        app.add_option("--svg", o.svg,
                       "Also draw the Ramachandran plot of the one input (all: --combine) as an SVG FILE")
            ->type_name("FILE")
            ->group(figures);
    // Checked after parsing: CLI11 would name the other option in the help.
    auto* svg_dir =
        app.add_option("--svg-dir", o.svg_dir, "Also draw the plot of each input as DIR/<its file name>.svg")
            ->type_name("DIR")
            ->group(figures);
    auto* png = app.add_option("--png", o.png, "Also draw it as a PNG FILE (at --dpi)")
                    ->type_name("FILE")
                    ->group(figures);
    auto* png_dir = app.add_option("--png-dir", o.png_dir, "Also draw each as DIR/<its file name>.png")
                        ->type_name("DIR")
                        ->group(figures);
    auto* pdf =
        app.add_option("--pdf", o.pdf, "Also draw it as a PDF FILE")->type_name("FILE")->group(figures);
    auto* pdf_dir = app.add_option("--pdf-dir", o.pdf_dir, "Also draw each as DIR/<its file name>.pdf")
                        ->type_name("DIR")
                        ->group(figures);
    app.add_flag(
           "--combine", o.combine,
           "Draw all the inputs in one figure (--svg, --png, --pdf FILE), density when several; --format's "
           "output is unchanged")
        ->group(figures);
    app.add_option("--dpi", o.dpi, "Pixels an inch of the PNG figures, 30 to 1200 (default 300)")
        ->type_name("N")
        ->check(between(30, 1200))
        ->group(figures);
    // Empty after parsing means not given; the width in o.page then keeps its default.
    std::string figure_size;
    app.add_option("--figure-size", figure_size,
                   "Width the figure is printed at, as 180mm or 7in (default 60mm a "
                   "column of panels)")
        ->type_name("WIDTH")
        ->group(figures);
    app.add_option("--font-size", o.page.font_pt,
                   "Size of the figure's text in points at that width, 7 to 24 "
                   "(default 8)")
        ->type_name("PT")
        ->check(between(7, 24))
        ->group(figures);
    app.add_option("--labels", o.page.labels,
                   "Name at most N outliers in each panel, the worst first (default 20; "
                   "0: none)")
        ->type_name("N")
        ->check(CLI::Range(0, 100000).description(""))
        ->group(figures);

    // Only builds the result: a caller has to return it, or parsing would go on after the message.
    auto usage_error = [&](const std::string& message) {
        err << program_line(message) << usage_line << "\nTry 'phipsiplot --help' for more information.\n";
        return Parsed{std::nullopt, 2};
    };
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // stand before the general one; after it, --help would end as a usage error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        out << version_text << "\n\n" << top8000_attribution << "\n" << rama_z_attribution;
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    // An option pointer dereferenced in a condition is true when the option was given, whatever
    // its value.
    if (*svg && *svg_dir) return usage_error("--svg excludes --svg-dir");
    if (*png && *png_dir) return usage_error("--png excludes --png-dir");
    if (*pdf && *pdf_dir) return usage_error("--pdf excludes --pdf-dir");
    if ((*svg || *svg_dir || *png || *png_dir || *pdf || *pdf_dir) && !format_entry(o.format).takes_figure)
        return usage_error("--format " + std::string(format_entry(o.format).name) + " draws no figure");
    if (*model_opt) o.selection.model = model;
    // The count catches an empty value: --range "" has no colon and is reported instead of being
    // taken as no range.
    if (!range.empty() || app.count("--range") > 0)
        if (std::string problem = parse_range(range, o.selection); !problem.empty())
            return usage_error("--range: " + problem);
    if (app.count("--glycine-symbol") > 0)
        for (const char* needed : {"--symbol", "--keep-glycine"})
            if (app.count(needed) == 0)
                return usage_error(std::string("--glycine-symbol requires ") + needed);
    // Either source is enough; a list alone passes here even though the files it names are not yet
    // known.
    if (o.files.empty() && o.files_from.empty()) return usage_error("no input file");
    if (o.combine) {
        // The first entry spells out std::pair because the type of the whole list is deduced from
        // it; the others are bare braces and cannot stand first.
        for (const auto& [dir, name] : {std::pair{svg_dir, "svg"}, {png_dir, "png"}, {pdf_dir, "pdf"}})
            if (*dir)
                return usage_error(std::string("--combine draws one figure: --") + name + " FILE, not --" +
                                   name + "-dir");
        // One of the three is enough, and several may be given together.
        if (!*svg && !*png && !*pdf) return usage_error("--combine needs --svg, --png or --pdf FILE");
    }
    // A list is refused even if it names a single file, since its length is not known here. With
    // --combine any number of inputs is accepted.
    for (const auto& [file, name] : {std::pair{&o.svg, "svg"}, {&o.png, "png"}, {&o.pdf, "pdf"}})
        if (!file->empty() && !o.combine && (o.files.size() != 1 || !o.files_from.empty()))
            return usage_error(std::string("--") + name + " draws one input; --" + name +
                               "-dir draws each, --combine all in one");
    if (!figure_size.empty())
        if (std::string problem = parse_figure_size(figure_size, o.page.width_mm); !problem.empty())
            return usage_error("--figure-size: " + problem);
    // Must follow the reading of --figure-size, because the test is made on the page with its
    // final width. It runs whether or not a figure was asked for.
    if (std::string problem = figure::layout_problem(o.page, o.figure_class ? 1 : 6); !problem.empty())
        return usage_error("--font-size: " + problem);
    // Called for every format: for those other than report it only refuses the report's options
    // and leaves o.report alone.
    if (std::string problem = report_choices(app, o, title, symbol, glycine_symbol, columns, rows, o.report);
        !problem.empty())
        return usage_error(problem);
    // Tested by count, so "--columns 0" is refused as too narrow and not taken as absent. Other
    // formats than plot and report have already been turned away by report_choices.
    if (o.format == Format::plot && app.count("--columns") > 0) {
        if (columns < plot_columns_minimum || columns > 1000)
            return usage_error("--columns: the plot needs 27 to 1000 columns, got " +
                               std::to_string(columns));
        // The limits just tested make the narrowing to int lossless.
        o.columns = static_cast<int>(columns);
    }
    return {std::move(o), 0};
}

}  // namespace phipsi::cli
