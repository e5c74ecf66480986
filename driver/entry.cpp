/*
 * Prints residues in fixed columns from the shared blocks; putresidue needs resnum already
 * converted by numtext, since puttext4 writes its bytes as text.
 */
#include "driver/entry.hpp"

#include "driver/blocks.hpp"

#include <string_view>

namespace phipsi {

void putresidue(Out& o, int k, int width)
{
    put(o, std::string_view(cha.label[k], static_cast<std::size_t>(width)));
    puttext4(o, atom.resnum[k]);
    put(o, ' ');
    putfix(o, atom.phi[k], 7, 1);
    putfix(o, atom.psi[k], 7, 1);
}

void putentry(Out& o, int k)
{
    put(o, "  ");
    putresidue(o, k, 4);
}

void putentryheader(Out& o)
{
    for (int i = 0; i < 5; ++i) put(o, "   Residue    phi    psi ");
}

}  // namespace phipsi
