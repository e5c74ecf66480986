// Coordinate files the dialogue meets in the archive: gzip-compressed PDB
// text is read as the text inside; PDBx/mmCIF, whose rows the PDB columns
// cannot read, ends the run with a line naming the command line.
#include "dialogue/run_dialogue.hpp"

#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace phipsi {
namespace {

namespace fs = std::filesystem;

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(FileFormats, GzipCompressedFileReadsAsThePlainFile)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("gz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text = test::data_file("pept.pdb");
    const std::string plain = (dir / "pept.pdb").string(), packed = plain + ".gz";
    std::ofstream(plain, std::ios::binary) << text;
    gzFile gz = gzopen(packed.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    ASSERT_EQ(gzclose(gz), Z_OK);
    ASSERT_NE(test::read_file(packed).substr(0, 2), text.substr(0, 2));

    const std::string rest = "\n\n\n\ny\n\n\n\n\n\n";
    test::Result a = test::run_on_files(plain + rest), b = test::run_on_files(packed + rest);
    EXPECT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(b.status, 0) << b.errors;
    EXPECT_EQ(b.errors, "");
    EXPECT_NE(a.console.find("Read   107 atoms"), std::string::npos);  // its ATOM and HETATM records
    EXPECT_EQ(replaced(b.console, packed, plain), a.console);
    const std::string ra = test::read_file(plain + ".DHPL.txt"), rb = test::read_file(packed + ".DHPL.txt");
    ASSERT_NE(ra, "");
    EXPECT_EQ(test::mask_date(replaced(rb, packed, plain)), test::mask_date(ra));
    fs::remove_all(dir);
}

// A small mmCIF file: its atom_site rows begin with ATOM, so the dialogue
// reads them by its columns as it always has.
const std::string mmcif = "data_1ABC\n"
                          "#\n"
                          "loop_\n"
                          "_atom_site.group_PDB\n"
                          "_atom_site.id\n"
                          "_atom_site.label_atom_id\n"
                          "_atom_site.label_comp_id\n"
                          "_atom_site.label_asym_id\n"
                          "_atom_site.label_seq_id\n"
                          "_atom_site.Cartn_x\n"
                          "_atom_site.Cartn_y\n"
                          "_atom_site.Cartn_z\n"
                          "ATOM 1 N   ALA A 1 11.104 6.134 -6.504\n"
                          "ATOM 2 CA  ALA A 1 11.639 6.071 -5.147\n"
                          "ATOM 3 C   ALA A 1 13.052 5.575 -5.210\n"
                          "#\n";

// Read by PDB columns its rows give an empty plot; the run stops where the
// read summary would begin, as for other failures, with status 2.
TEST(FileFormats, MmcifIsRefusedWithTheCommandLineNamed)
{
    const std::string answers = "1abc.cif\n\n\n\n\n\n\n\n\n\n\n";
    test::Result r = test::run_in_memory(answers, mmcif);
    // The same lines where neither the data block nor the items can be seen.
    const std::string disguised = replaced(replaced(mmcif, "data_", "DATA_"), "_atom_site.", "_ATOM_SITE.");
    test::Result plain = test::run_in_memory(answers, disguised);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.errors, "");
    EXPECT_EQ(r.status, 2);
    const std::size_t summary = plain.console.find("\r\n\t\tRead ");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_EQ(r.console, plain.console.substr(0, summary));
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors,
              "phipsiplot: looks like PDBx/mmCIF, which the dialogue does not read; the command line "
              "does: phipsiplot 1abc.cif (the plot) or phipsiplot --format tsv 1abc.cif: \"1abc.cif\"\n");
}

// Rows laid out in PDB columns as well, N listed twice: the reading stops on
// the fourth main-chain atom as for a PDB file (status 0), and the line names
// the command line all the same.
TEST(FileFormats, MmcifStoppedOnAFourthMainChainAtomKeepsItsStop)
{
    std::string rows;
    for (const char* name : {" N  ", " CA ", " C  ", " N  "})
        rows += std::string("ATOM      1 ") + name + " ALA A   1      11.104   6.134  -6.504\n";
    const std::string cif = mmcif.substr(0, mmcif.find("ATOM ")) + rows + "#\n";
    const std::string answers = "1abc.cif\n\n\n\n\n\n\n\n\n\n\n";
    test::Result r = test::run_in_memory(answers, cif);
    test::Result pdb = test::run_in_memory(answers, rows);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(pdb.status, 0);
    EXPECT_NE(pdb.console.find("Too many main-chain atoms in one residue"), std::string::npos) << pdb.console;
    EXPECT_EQ(r.console, pdb.console);
    EXPECT_EQ(pdb.errors, "");
    EXPECT_EQ(r.errors, "phipsiplot: 1abc.cif looks like PDBx/mmCIF; the dialogue reads PDB format: "
                        "try \"phipsiplot 1abc.cif\"\n");
}

}  // namespace
}  // namespace phipsi
