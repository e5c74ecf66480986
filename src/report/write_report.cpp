/*
 * Runs a report from reading to final list. The source is read completely before anything goes to
 * the report, so an unusable reading leaves the report untouched. The counts then go to the
 * diagnostics, and the header, optional table, plot, summary and lists to the report.
 */
#include "report/write_report.hpp"

#include "plot/grid.hpp"
#include "plot/plot_summary.hpp"
#include "report/angle_table.hpp"
#include "report/read_summary.hpp"
#include "report/report_header.hpp"

#include <string_view>

namespace phipsi {

AngleLists write_plot_and_lists(Out& out, const ReportChoices& choices, const ResidueTable& table)
{
    Grid g = make_grid(choices.plot);
    draw_grid(out, g, table, std::string_view(choices.title.data(), choices.title.size()));
    write_plot_summary(out, g, table, choices.chain, choices.range);
    return write_angle_lists(out, table, choices.plot.keep_glycine);
}

ReportResult write_report(const ReportChoices& choices, PdbSource& source, Out& report, Out& diagnostics,
                          std::time_t now)
{
    Reading reading = read_residues(source, choices.range, diagnostics);
    ReportResult result;
    // Set before either early return, so the caller gets the flag whatever the status; a reading
    // with both problems reports stopped_before_report.
    result.looks_like_mmcif = reading.looks_like_mmcif;
    if (reading.end == ReadingEnd::too_many_main_chain_atoms) {
        result.status = ReportStatus::stopped_before_report;
        return result;
    }
    // Its rows are not PDB records: read by columns, they give an empty plot
    // that would pass for a result.
    if (reading.looks_like_mmcif) {
        result.status = ReportStatus::not_pdb;
        return result;
    }
    write_read_summary(diagnostics, reading);
    write_report_header(report, choices.output_name, now);
    if (choices.table) write_angle_table(report, reading.table);
    // Whether bad angles were listed is dropped here; the status keeps its default, written.
    write_plot_and_lists(report, choices, reading.table);
    return result;
}

}  // namespace phipsi
