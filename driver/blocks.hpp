// The shared blocks: the residue table, the backbone window and the dialogue
// answers that later stages obey. Plain data in static storage, read and
// written directly by the stages that own each field.
#pragma once
#include <cstdint>

namespace phipsi {

// Slots are numbered 1 to maxres as everywhere in the program; index 0 of
// every per-slot array is never used.
inline constexpr int maxres = 2000;

// Angle sentinels: above any real angle, so a reader tests "> 999".
inline constexpr float notcomputed = 2000.0f;  // the slot never got angles
inline constexpr float baddistance = 1000.0f;  // a bond-length test failed

// Marks an absent main-chain atom in the backbone window.
inline constexpr float absent = 99999.0f;

struct AtomBlock {
    int32_t nres;                  // slots filled, recognised or not
    int32_t nuse;                  // highest slot whose name is in na
    float phi[maxres + 1];
    float psi[maxres + 1];
    // First life: the residue number, negative for glycine. Second life (after
    // reading): the 4-character number text packed into the int, same sign.
    int32_t resnum[maxres + 1];
};

struct OthBlock {
    float omega[maxres + 1];  // the peptide bond from this residue to the next
};

struct ChaBlock {
    char label[maxres + 1][4];  // residue name and chain character, packed left
    char code[maxres + 1];      // one-letter plot symbol
};

struct ResBlock {
    // xyz[w][a][c]: window position w (previous, middle, newest), atom a
    // (N, CA, C), coordinate c (x, y, z); the coordinate varies fastest.
    float xyz[3][3][3];
};

struct CellBlock {
    int32_t ichain;
    int32_t ifirst;
    int32_t ilast;   // 0: no residue range applies
    char title[80];
};

extern AtomBlock atom;
extern OthBlock oth;
extern ChaBlock cha;
extern ResBlock res;
extern CellBlock cell;

// Residue names recognised, and the one-letter symbol of each, in lookup order.
inline constexpr int nnames = 22;
extern const char na[nnames][4];
extern const char iac[nnames + 1];

// Puts every block back into its program-start state (zero, window absent).
void resetblocks();

}  // namespace phipsi
