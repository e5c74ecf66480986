// Test support: the columns of an mmCIF _atom_site table in the order the
// archive's files give them, for the tests that write such tables by hand.
#pragma once
#include <string>
#include <vector>

namespace phipsi::test {

inline const std::vector<std::string> atom_site_columns = {"group_PDB",      "id",
                                                           "type_symbol",    "label_atom_id",
                                                           "label_alt_id",   "label_comp_id",
                                                           "label_asym_id",  "label_entity_id",
                                                           "label_seq_id",   "pdbx_PDB_ins_code",
                                                           "Cartn_x",        "Cartn_y",
                                                           "Cartn_z",        "occupancy",
                                                           "B_iso_or_equiv", "auth_seq_id",
                                                           "auth_asym_id",   "pdbx_PDB_model_num"};

}  // namespace phipsi::test
