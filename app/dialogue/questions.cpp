/*
 * Each question writes its prompt to the console, and Console::answer supplies one blank-padded
 * line to turn into a value. Yes/no and symbol questions look only at the first character, so an
 * answer that starts with a blank counts as the default. ask_plot chains several questions, where
 * earlier answers decide which later ones are asked.
 */
#include "dialogue/questions.hpp"

#include "text/scan_numbers.hpp"

#include <string_view>

namespace phipsi {

Answer Console::answer()
{
    out.flush();
    return in.read();
}

void write_banner(Out& out)
{
    out.end_line();
    out.end_line();
    out.put_repeated(' ', 9);
    out.put_repeated('+', 34);
    out.end_line();
    out.put_line("          R A M A C H A N D R A N  P L O T");
    out.put_line("             O N  L I N E  P R I N T E R");
    out.put_repeated(' ', 9);
    out.put_repeated('+', 34);
    out.end_line();
    out.put_line("               r47 version 18-JAN-2002");
}

std::string ask_coordinate_file(Console& c)
{
    c.out.end_line();
    c.out.end_line();
    c.out.put(" > Input PDB file: ");
    Answer a = c.answer();
    if (a.longer) throw FatalError("the coordinate file name is longer than 80 characters");
    // Blanks inside the name stay; a wholly blank answer brings len to 0 and returns an empty
    // name.
    std::size_t len = a.text.size();
    while (len > 0 && a.text[len - 1] == ' ') --len;
    return std::string(a.text.data(), len);
}

int32_t ask_chain(Console& c)
{
    c.out.put(" > Chain id (number) to plot? [CR=all]: ");
    // The temporary Answer lives until the full expression ends, so the pointer stays valid during
    // the call.
    return first_number(c.answer().text.data());
}

std::optional<ResidueRange> ask_residue_range(Console& c)
{
    c.out.put(" > Residue number to plot? start & end [CR=all]: ");
    ScannedNumbers s = scan_numbers(c.answer().text.data(), 1, 80);
    return residue_range(rounded(s.values[0]), rounded(s.values[1]));
}

bool ask_output_to_file(Console& c)
{
    c.out.end_line();
    c.out.put(" > Output to file? [*Yes/No]: ");
    char first = c.answer().first();
    // Anything but n or N means yes, an empty line included.
    return first != 'n' && first != 'N';
}

Title ask_title(Console& c)
{
    c.out.end_line();
    c.out.put(" > Any title/comment: ");
    return c.answer().text;
}

bool ask_table(Console& c)
{
    c.out.put(" > Do you need table of phi-psi? [Yes or No*]: ");
    char first = c.answer().first();
    // Here the default is no: only y or Y asks for the table.
    return first == 'Y' || first == 'y';
}

namespace {

// Shows the current symbol in the prompt; a non-blank first character replaces it.
char ask_symbol(Console& c, std::string_view question, char current)
{
    c.out.put(question);
    c.out.put(current);
    c.out.put("]: ");
    return symbol_answer(c.answer().first(), current);
}

}  // namespace

PlotChoices ask_plot(Console& c)
{
    PlotChoices p;
    c.out.end_line();
    c.out.put(" >> Plotting simbol? [1.one letter AA code*");
    c.out.put(" or 2.other single simbol]: ");
    p.mode = symbol_mode(first_number(c.answer().text.data()));
    if (p.mode == SymbolMode::single_symbol) p.symbol = ask_symbol(c, " >> Single simbol? [CR=", p.symbol);

    c.out.put(" >> Remove glycine residue? [Yes* or No]: ");
    char first = c.answer().first();
    // The question is about removing, the flag about keeping, so No sets it and an empty line
    // leaves glycines out.
    p.keep_glycine = first == 'N' || first == 'n';
    // Asked only when glycines stay and residues share one symbol; otherwise glycine_symbol keeps
    // its initial value.
    if (p.keep_glycine && p.mode == SymbolMode::single_symbol)
        p.glycine_symbol = ask_symbol(c, " >> Sepcial simbol for glycine? [CR=", p.glycine_symbol);

    c.out.put(" >> How many columns for horizontal axis?");
    c.out.end_line();
    c.out.put("     [CR=124 for 16H x 8V pitch]: ");
    p.columns = plot_columns(first_number(c.answer().text.data()));

    c.out.put(" >> How many rows for vertical?");
    c.out.end_line();
    c.out.put("     [CR=auto ratio depending on horizontal pitch]: ");
    // Uses p.columns, so the columns question has to be settled first.
    p.rows = plot_rows(first_number(c.answer().text.data()), p.columns);
    return p;
}

void ask_pause(Console& c)
{
    c.out.end_line();
    c.out.end_line();
    c.out.put(" >> OK? ");
    // The text is dropped, but input that has already ended still throws FatalError here.
    c.answer();
}

}  // namespace phipsi
