#pragma once
#include <cstdint>

namespace phipsi {

// Reads the open coordinate file from its start into the residue table and
// the backbone window, storing each residue's angles once the residue after
// it is complete. Hands back the atom records taken, the slots filled and the
// last slot whose residue name is recognised.
void assemble(int32_t& natoms, int32_t& nslots, int32_t& nknown);

// Atom-name code: letters A..Z (either case) count 1..26, any other non-blank
// character 27, code = code * 30 + value from left to right. N 14, CA 91, C 3.
int32_t namecode(const char name[4]);

}  // namespace phipsi
