#pragma once
#include <cstdint>

namespace phipsi {

// Record status of one line of the coordinate file.
inline constexpr int32_t atomrecord = 0;
inline constexpr int32_t otherline = 1;
inline constexpr int32_t endofdata = 2;

// Whether a record with this residue number passes the residue range chosen
// in the dialogue (cell.ifirst..cell.ilast; cell.ilast 0: every record does).
bool inrange(int32_t resno);

// Reads the next line of the coordinate file. For an atom record (ATOM or
// HETATM) fills the six items; for other lines and the end of data they keep
// what they held. A coordinate field without a number reads 0.0 and prints two
// diagnostic lines on the console. A record outside the residue range (see
// inrange) gets only resno: the reader drops it, but its coordinate fields are
// still checked, so a field without a number is reported all the same.
void readpdb(float& x, float& y, float& z, int32_t& resno, char atname[4], char restext[4],
             int32_t& status);

}  // namespace phipsi
