// One-letter code of the amino acid a residue name stands for or derives
// from: MSE is M, HIE is H, DAL is A; X when the name is unknown.
#pragma once
#include <string>

namespace phipsi {

char parent_code(const std::string& resname);

}  // namespace phipsi
