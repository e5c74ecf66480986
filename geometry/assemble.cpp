/*
 * Turns the stream of atom records into numbered residue slots and asks for torsion angles as it
 * goes. Each new residue number opens a slot, and a recognised residue also shifts the
 * three-residue coordinate window. Once a residue has its third main-chain atom, the angles of the
 * slot before it are computed, since they need the neighbour on each side. The end of the data or
 * a full table leads to one last computation.
 */
#include "geometry/assemble.hpp"

#include "driver/blocks.hpp"
#include "driver/runend.hpp"
#include "driver/textout.hpp"
#include "geometry/readpdb.hpp"
#include "geometry/torsion.hpp"

#include <cstring>
#include <string_view>

namespace phipsi {

namespace {
constexpr char ia[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char ib[] = "abcdefghijklmnopqrstuvwxyz";
// Values of namecode, in the order of the atom index in res.xyz.
constexpr int32_t idatom[3] = {14, 91, 3};  // N, CA, C

void shiftwindow()
{
    auto& w = res.xyz;
    // The older entry must be overwritten first; in reverse order the newest residue would fill
    // both places.
    std::memcpy(w[0], w[1], sizeof w[0]);
    std::memcpy(w[1], w[2], sizeof w[1]);
    for (auto& a : w[2])
        for (float& c : a) c = absent;
}

[[noreturn]] void toomany(const char atname[4], const char restext[4], float x, float y, float z)
{
    putn(con, ' ', 5);
    put(con, "Too many main-chain atoms in one residue: ");
    put(con, std::string_view(atname, 4));
    put(con, ' ');
    put(con, std::string_view(restext, 4));
    putfix(con, x, 9, 3);
    putfix(con, y, 9, 3);
    putfix(con, z, 9, 3);
    eol(con);
    endrun(0);
}
}  // namespace

int32_t namecode(const char name[4])
{
    int32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        char ch = name[i];
        // Blanks are skipped, so the name's column doesn't matter: " CA " and "CA  " both give 3 *
        // 30 + 1 = 91.
        if (ch == ' ') continue;
        int32_t v = 27;
        for (int k = 0; k < 26; ++k)
            if (ch == ia[k] || ch == ib[k]) {
                v = k + 1;
                break;
            }
        code = code * 30 + v;
    }
    return code;
}

void assemble(int32_t& natoms, int32_t& nslots, int32_t& nknown)
{
    natoms = nslots = nknown = 0;
    int32_t prevnum = 0;
    bool skip = false;
    int32_t mainchain = 0;

    float x = 0, y = 0, z = 0;
    int32_t resno = 0, status;
    char atname[4] = {' ', ' ', ' ', ' '}, restext[4] = {' ', ' ', ' ', ' '};

    for (bool end = false; !end;) {
        readpdb(x, y, z, resno, atname, restext, status);
        if (status == otherline) continue;
        if (status == endofdata) {
            end = true;
        } else {
            if (!inrange(resno)) continue;
            // Without the natoms test, a first residue numbered 0 would match the initial prevnum
            // and open no slot.
            bool opens = natoms == 0 || resno != prevnum;
            if (opens && nslots == maxres) {
                putn(con, ' ', 5);
                line(con, "Residue table is full: only the first 2000 residues are read");
                end = true;
            } else {
                ++natoms;
                if (opens) {
                    skip = false;
                    // Slots count from 1, so entry 0 is not filled here.
                    int32_t n = ++nslots;
                    atom.phi[n] = notcomputed;
                    atom.psi[n] = notcomputed;
                    prevnum = resno;
                    mainchain = 0;
                    std::memcpy(cha.label[n], restext, 4);
                    // Store the magnitude: the sign is the glycine mark, and
                    // only the name decides it. Expression tags are numbered
                    // -20 to 0, and such a residue must not be drawn or removed
                    // as a glycine (nor a glycine there escape the removal).
                    // The range filter above still used the signed number.
                    int32_t mag = resno < 0 ? (resno == INT32_MIN ? INT32_MAX : -resno) : resno;
                    atom.resnum[n] = mag;
                    cha.code[n] = 'O';
                    int i = 0;
                    while (i < nnames && std::memcmp(cha.label[n], na[i], 3) != 0) ++i;
                    if (i == nnames) {
                        // The slot stays, with code 'O', and the residue's further atoms are
                        // passed over.
                        skip = true;
                        continue;
                    }
                    cha.code[n] = iac[i];
                    nknown = n;
                    if (std::memcmp(cha.label[n], "GLY", 3) == 0) atom.resnum[n] = -mag;
                    shiftwindow();
                }
                if (skip) continue;
                int32_t code = namecode(atname);
                int k = 0;
                while (k < 3 && idatom[k] != code) ++k;
                if (k == 3) continue;
                // Repeated atoms count too: N, CA, CA, C ends the run at the fourth.
                if (++mainchain > 3) toomany(atname, restext, x, y, z);
                res.xyz[2][k][0] = x;
                res.xyz[2][k][1] = y;
                res.xyz[2][k][2] = z;
                // Earlier atoms stop here; only the third, or the end of the data, goes on to
                // torsion.
                if (mainchain != 3) continue;
            }
        }
        // Slot n - 1 has a neighbour on both sides only from three slots on.
        if (nslots >= 3) {
            int32_t n = nslots;
            torsion(atom.phi[n - 1], atom.psi[n - 1], oth.omega[n - 1]);
        }
    }
}

}  // namespace phipsi
