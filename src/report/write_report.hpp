// The report file of the dialogue, written without a dialogue: the same
// stages in the same order, from choices made in advance. Both front ends
// write their reports through the functions here.
#pragma once
#include <ctime>

#include "pdbtext/pdb_source.hpp"
#include "pdbtext/residue_assembly.hpp"
#include "report/bad_angles.hpp"
#include "report/report_choices.hpp"
#include "text/out.hpp"

namespace phipsi {

enum class ReportStatus {
    written,                // the whole report (with or without the bad-angle list)
    stopped_before_report,  // a fourth main-chain atom: nothing written to the report
    not_pdb,                // the source looks like PDBx/mmCIF: nothing written to the report
};

struct ReportResult {
    ReportStatus status = ReportStatus::written;
    bool looks_like_mmcif = false;  // the source did not look like PDB text
};

// Reads source with the choices' residue range, then writes the report:
// header (naming choices.output_name, dated now), the angle table when
// chosen, the plot, its summary and the lists. What the dialogue shows on
// its console while reading (field diagnostics, a full table, a fourth
// main-chain atom, the read summary) goes to diagnostics. A failed write
// throws FatalError when the Out was made so.
ReportResult write_report(const ReportChoices& choices, PdbSource& source, Out& report, Out& diagnostics,
                          std::time_t now = std::time(nullptr));

// The part after the angle table: plot, summary and lists.
AngleLists write_plot_and_lists(Out& out, const ReportChoices& choices, const ResidueTable& table);

}  // namespace phipsi
