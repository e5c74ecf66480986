/*
 * Checks the four validation cells of a residue: Ramachandran class, score in percent, evaluation
 * and kind of peptide bond. Rows built from a residue name and three optional angles go through
 * validation_cells; one test compares the cells as text, the other looks at their kinds, which the
 * text form can hide.
 */
#include "formats/validation_columns.hpp"

#include <gtest/gtest.h>

#include "formats/field_text.hpp"

namespace phipsi {
namespace {

BackboneRow row(const char* resname, std::optional<double> phi, std::optional<double> psi,
                std::optional<double> omega)
{
    BackboneRow r;
    r.resname = resname;
    r.phi = phi;
    r.psi = psi;
    r.omega = omega;
    return r;
}

// The cells as TSV would spell them.
std::array<std::string, 4> texts(const BackboneRow& r)
{
    std::array<std::string, 4> out;
    const auto cells = validation_cells(r);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A cell of kind none matches neither condition and leaves its string empty, so here it
        // looks the same as an empty text.
        if (cells[i].kind == Cell::Kind::text) out[i] = cells[i].text;
        if (cells[i].kind == Cell::Kind::number) append_fixed(out[i], cells[i].number, cells[i].decimals);
    }
    return out;
}

TEST(ValidationColumns, PerRow)
{
    using Texts = std::array<std::string, 4>;
    // Glycine table: 179.0 179.0 0.4862379812846838 -> 48.62 %.
    EXPECT_EQ(texts(row("GLY", 179, 179, 180)), (Texts{"Glycine", "48.62", "Favored", "trans"}));
    // General: -63.0 -43.0 1.0 -> 100.00 %; cis bond before it.
    EXPECT_EQ(texts(row("ALA", -63, -43, 5)), (Texts{"General", "100.00", "Favored", "cis"}));
    // General, phi 180 psi -179.5: worked out in interpolation_test, 0.4784 %.
    EXPECT_EQ(texts(row("ALA", 180, -179.5, -100)), (Texts{"General", "0.48", "Allowed", "twisted"}));
    // No trans-Pro line at phi 61 or 63: 0.
    EXPECT_EQ(texts(row("PRO", 62, 62, std::nullopt)), (Texts{"trans-Pro", "0.00", "OUTLIER", ""}));
    // Without phi the first three cells are blank, but the bond kind needs only omega: 180 still
    // gives trans.
    EXPECT_EQ(texts(row("ALA", std::nullopt, -43, 180)), (Texts{"", "", "", "trans"}));
    EXPECT_EQ(texts(row("ALA", -63, std::nullopt, std::nullopt)), (Texts{"", "", "", ""}));
}

TEST(ValidationColumns, ScoreIsANumberAndUndefinedIsNone)
{
    const auto defined = validation_cells(row("ALA", -63, -43, 180));
    EXPECT_EQ(defined[1].kind, Cell::Kind::number);
    EXPECT_EQ(defined[1].decimals, 2);
    const auto undefined = validation_cells(row("ALA", std::nullopt, -43, std::nullopt));
    // With omega missing as well, all four cells must be none, not empty text.
    for (const Cell& c : undefined) EXPECT_EQ(c.kind, Cell::Kind::none);
}

}  // namespace
}  // namespace phipsi
