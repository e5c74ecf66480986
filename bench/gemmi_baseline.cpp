// The yardstick for the command line's speed and memory: the least a gemmi
// user writes to get the backbone angles of a file. It reads the file with
// gemmi (plain or gzip-compressed, PDB or mmCIF by its name), walks every
// residue of every chain of every model with gemmi's own neighbour lookup and
// peptide-bond test, and prints phi, psi and omega. No validation, no
// residue names beyond the file's, no formatting options.
//
//   gemmi_baseline FILE...
#include <cmath>
#include <cstdio>
#include <exception>

#include <gemmi/calculate.hpp>
#include <gemmi/gz.hpp>
#include <gemmi/math.hpp>
#include <gemmi/mmread.hpp>
#include <gemmi/polyheur.hpp>

namespace {

// Degrees with 3 decimals, or nothing where the angle is undefined: the same
// amount of text per row as the program's angle columns.
void angle(std::FILE* out, double radians)
{
    if (std::isnan(radians))
        std::fputs("\t", out);
    else
        std::fprintf(out, "\t%.3f", gemmi::deg(radians));
}

void angles(std::FILE* out, const char* path, const gemmi::Structure& st)
{
    for (const gemmi::Model& model : st.models)
        for (const gemmi::Chain& chain : model.chains)
            for (const gemmi::Residue& res : chain.residues) {
                const gemmi::Residue* prev = chain.previous_residue(res);
                const gemmi::Residue* next = chain.next_residue(res);
                if (prev && !gemmi::have_peptide_bond(*prev, res)) prev = nullptr;
                if (next && !gemmi::have_peptide_bond(res, *next)) next = nullptr;
                std::array<double, 2> phipsi = gemmi::calculate_phi_psi(prev, res, next);
                double omega = prev ? gemmi::calculate_omega(*prev, res) : NAN;
                char altloc = res.atoms.empty() ? '\0' : res.atoms.front().altloc;
                std::fprintf(out, "%s\t%s\t%s\t%d\t%c\t%c\t%s", path, model.name.c_str(), chain.name.c_str(),
                             *res.seqid.num, res.seqid.icode == ' ' ? '.' : res.seqid.icode,
                             altloc ? altloc : '.', res.name.c_str());
                angle(out, phipsi[0]);
                angle(out, phipsi[1]);
                angle(out, omega);
                std::fputc('\n', out);
            }
}

}  // namespace

int main(int argc, char** argv)
{
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            angles(stdout, argv[i], gemmi::read_structure(gemmi::MaybeGzipped(argv[i])));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gemmi_baseline: %s: %s\n", argv[i], e.what());
            status = 2;
        }
    }
    return std::fflush(stdout) == 0 ? status : 1;
}
