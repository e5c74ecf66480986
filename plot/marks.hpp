// The mark characters of the plot: set at program start, changed by the
// dialogue (mk(1), mk(11)) and, in symbol mode 1, by the drawing itself.
#pragma once

namespace phipsi {

struct Marks {
    // mk[1]: single-residue symbol; mk[2..9]: counts; mk[10]: ten or more;
    // mk[11]: glycine. mk[0] is not used, so mk(i) reads as mk[i].
    char mk[12];
    char mdot3;  // guide of the psi = 0 row and the phi = 0 column
    char mdot;   // region boundary
};

extern Marks marks;

}  // namespace phipsi
