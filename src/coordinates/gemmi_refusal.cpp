#include "coordinates/gemmi_refusal.hpp"

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gemmi/cifdoc.hpp>

namespace phipsi {

namespace {

using std::string_view;

// The tags gemmi's structure reading asks for (gemmi/mmcif.hpp and
// mmcif_impl.hpp), in lower case, of the categories whose reading can fail:
// a number read as an integer, a letter read as one character, a residue
// number with a letter after it, a row looked up that must be there, a table
// that must have one row, an impossible cell angle. Only these values can
// make it refuse a block. The categories it reads without a way to fail (the
// atom table's anisotropic twin, titles, authors, dates, keywords, the
// experiment's crystals and diffraction, the polymer types, the asymmetric
// units, the operators of assemblies and of NCS, the fractional matrix, the
// order of strands) are not here: each tag kept costs every look-up gemmi
// makes. The assemblies' generators are here although their reading has no
// check that fails: a range of operators in them is expanded whole, and one
// too large for memory must fail the check as it fails gemmi's reading.
// Sorted, so that a category's tags are together.
constexpr std::array<string_view, refusable_tag_count> tags = {
    "_cell.angle_alpha",
    "_cell.angle_beta",
    "_cell.angle_gamma",
    "_cell.length_a",
    "_cell.length_b",
    "_cell.length_c",
    "_entity.id",
    "_entity.type",
    "_entity_poly_seq.entity_id",
    "_entity_poly_seq.mon_id",
    "_entity_poly_seq.num",
    "_exptl.crystals_number",
    "_exptl.method",
    "_pdbx_sifts_xref_db.asym_id",
    "_pdbx_sifts_xref_db.entity_id",
    "_pdbx_sifts_xref_db.observed",
    "_pdbx_sifts_xref_db.seq_id",
    "_pdbx_sifts_xref_db.seq_id_ordinal",
    "_pdbx_sifts_xref_db.unp_acc",
    "_pdbx_sifts_xref_db.unp_num",
    "_pdbx_sifts_xref_db.unp_res",
    "_pdbx_struct_assembly.details",
    "_pdbx_struct_assembly.id",
    "_pdbx_struct_assembly.method_details",
    "_pdbx_struct_assembly.oligomeric_count",
    "_pdbx_struct_assembly.oligomeric_details",
    "_pdbx_struct_assembly_gen.assembly_id",
    "_pdbx_struct_assembly_gen.asym_id_list",
    "_pdbx_struct_assembly_gen.oper_expression",
    "_pdbx_struct_sheet_hbond.range_1_auth_asym_id",
    "_pdbx_struct_sheet_hbond.range_1_auth_seq_id",
    "_pdbx_struct_sheet_hbond.range_1_label_atom_id",
    "_pdbx_struct_sheet_hbond.range_1_label_comp_id",
    "_pdbx_struct_sheet_hbond.range_1_pdb_ins_code",
    "_pdbx_struct_sheet_hbond.range_2_auth_asym_id",
    "_pdbx_struct_sheet_hbond.range_2_auth_seq_id",
    "_pdbx_struct_sheet_hbond.range_2_label_atom_id",
    "_pdbx_struct_sheet_hbond.range_2_label_comp_id",
    "_pdbx_struct_sheet_hbond.range_2_pdb_ins_code",
    "_pdbx_struct_sheet_hbond.range_id_2",
    "_pdbx_struct_sheet_hbond.sheet_id",
    "_refine.ls_d_res_high",
    "_refine.ls_d_res_low",
    "_refine.ls_number_reflns_obs",
    "_refine.ls_percent_reflns_obs",
    "_refine.pdbx_refine_id",
    "_reflns.d_resolution_high",
    "_reflns.d_resolution_low",
    "_reflns.number_obs",
    "_reflns.pdbx_diffrn_id",
    "_reflns.pdbx_neti_over_sigmai",
    "_reflns.pdbx_redundancy",
    "_reflns.pdbx_rmerge_i_obs",
    "_reflns.pdbx_rsym_value",
    "_reflns.percent_possible_obs",
    "_software.classification",
    "_software.date",
    "_software.name",
    "_software.pdbx_ordinal",
    "_software.version",
    "_struct_conf.beg_auth_asym_id",
    "_struct_conf.beg_auth_seq_id",
    "_struct_conf.beg_label_comp_id",
    "_struct_conf.conf_type_id",
    "_struct_conf.end_auth_asym_id",
    "_struct_conf.end_auth_seq_id",
    "_struct_conf.end_label_comp_id",
    "_struct_conf.pdbx_beg_pdb_ins_code",
    "_struct_conf.pdbx_end_pdb_ins_code",
    "_struct_conf.pdbx_pdb_helix_class",
    "_struct_conf.pdbx_pdb_helix_length",
    "_struct_conn.ccp4_link_id",
    "_struct_conn.conn_type_id",
    "_struct_conn.id",
    "_struct_conn.pdbx_dist_value",
    "_struct_conn.pdbx_ptnr1_label_alt_id",
    "_struct_conn.pdbx_ptnr1_pdb_ins_code",
    "_struct_conn.pdbx_ptnr2_label_alt_id",
    "_struct_conn.pdbx_ptnr2_pdb_ins_code",
    "_struct_conn.ptnr1_auth_asym_id",
    "_struct_conn.ptnr1_auth_seq_id",
    "_struct_conn.ptnr1_label_asym_id",
    "_struct_conn.ptnr1_label_atom_id",
    "_struct_conn.ptnr1_label_comp_id",
    "_struct_conn.ptnr1_label_seq_id",
    "_struct_conn.ptnr1_symmetry",
    "_struct_conn.ptnr2_auth_asym_id",
    "_struct_conn.ptnr2_auth_seq_id",
    "_struct_conn.ptnr2_label_asym_id",
    "_struct_conn.ptnr2_label_atom_id",
    "_struct_conn.ptnr2_label_comp_id",
    "_struct_conn.ptnr2_label_seq_id",
    "_struct_conn.ptnr2_symmetry",
    "_struct_mon_prot_cis.auth_asym_id",
    "_struct_mon_prot_cis.auth_comp_id",
    "_struct_mon_prot_cis.auth_seq_id",
    "_struct_mon_prot_cis.label_comp_id",
    "_struct_mon_prot_cis.pdbx_pdb_ins_code",
    "_struct_mon_prot_cis.pdbx_pdb_model_num",
    "_struct_ref.db_code",
    "_struct_ref.db_name",
    "_struct_ref.entity_id",
    "_struct_ref.id",
    "_struct_ref.pdbx_db_accession",
    "_struct_ref.pdbx_db_isoform",
    "_struct_ref_seq.db_align_beg",
    "_struct_ref_seq.db_align_end",
    "_struct_ref_seq.pdbx_auth_seq_align_beg",
    "_struct_ref_seq.pdbx_auth_seq_align_end",
    "_struct_ref_seq.pdbx_seq_align_beg_ins_code",
    "_struct_ref_seq.pdbx_seq_align_end_ins_code",
    "_struct_ref_seq.ref_id",
    "_struct_ref_seq.seq_align_beg",
    "_struct_ref_seq.seq_align_end",
    "_struct_sheet.id",
    "_struct_sheet_range.beg_auth_asym_id",
    "_struct_sheet_range.beg_auth_seq_id",
    "_struct_sheet_range.beg_label_comp_id",
    "_struct_sheet_range.end_auth_asym_id",
    "_struct_sheet_range.end_auth_seq_id",
    "_struct_sheet_range.end_label_comp_id",
    "_struct_sheet_range.id",
    "_struct_sheet_range.pdbx_beg_pdb_ins_code",
    "_struct_sheet_range.pdbx_end_pdb_ins_code",
    "_struct_sheet_range.sheet_id",
    "_symmetry.space_group_name_h-m",
};

// Most tags are none of these: each is looked up by its hash in a table made
// when the program is compiled, not searched for among them.
constexpr std::size_t tag_slots = 512;  // a power of two, four times the tags
constexpr std::array<std::uint8_t, tag_slots> tag_slot_table = [] {
    std::array<std::uint8_t, tag_slots> slots{};  // 1 + an index into tags; 0: free
    for (std::size_t k = 0; k < tags.size(); ++k) {
        std::size_t i = tag_hash(tags[k]) & (tag_slots - 1);
        while (slots[i] != 0) i = (i + 1) & (tag_slots - 1);
        slots[i] = static_cast<std::uint8_t>(k + 1);
    }
    return slots;
}();

// A tag's index, worked out when the program is compiled (a name not in the
// list does not compile).
constexpr int tag(string_view name)
{
    for (std::size_t k = 0; k < tags.size(); ++k)
        if (tags[k] == name) return static_cast<int>(k);
    throw "not a tag of the list";
}

// Each tag named below is an index worked out when the program is compiled.
#define TAG(name) (std::integral_constant<int, tag(name)>::value)

bool is_null(string_view v) { return v.size() == 1 && (v[0] == '?' || v[0] == '.'); }

// An integer gemmi's strict reading takes, without a sign it might not and
// too few digits to overflow.
bool plain_integer(string_view v)
{
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    if (v.empty() || v.size() > 9) return false;
    for (const char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

bool integer_or_null(string_view v) { return is_null(v) || plain_integer(v); }

// gemmi reads a letter (an insertion code, an alternate location) as one
// character, and refuses more; a null is one too.
bool letter_or_null(string_view v) { return v.size() == 1; }

// A cell angle gemmi reads as a number whose sine is not zero: a plain
// decimal with a digit that is not 0, or a null (NaN).
bool angle_or_null(string_view v)
{
    if (is_null(v)) return true;
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    bool nonzero = false, point = false;
    if (v.empty() || v.size() > 15) return false;
    for (const char c : v) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            nonzero = nonzero || c != '0';
        } else {
            return false;
        }
    }
    return nonzero;
}

// gemmi's as_string of a value, for the values compared: quotes taken off,
// a null empty. A text field is not expected there.
bool text_of(const std::string& v, string_view& out)
{
    if (is_null(v)) {
        out = {};
    } else if (v[0] == '\'' || v[0] == '"') {
        out = string_view(v).substr(1, v.size() - 2);
    } else if (v[0] == ';') {
        return false;
    } else {
        out = v;
    }
    return true;
}

class Values {
public:
    Values(const gemmi::cif::Block& block, const TagPlaces& places) : block_(block), places_(places) {}

    bool has(int k) const { return places_[static_cast<std::size_t>(k)].item >= 0; }

    // Whether `ok` holds for each of the tag's values (true for none).
    template <class Ok>
    bool all(int k, Ok ok) const
    {
        const TagPlace& p = places_[static_cast<std::size_t>(k)];
        if (p.item < 0) return true;
        const gemmi::cif::Item& item = block_.items[static_cast<std::size_t>(p.item)];
        if (p.column < 0) return ok(item.pair[1]);
        const std::vector<std::string>& values = item.loop.values;
        const std::size_t width = item.loop.tags.size();
        for (std::size_t i = static_cast<std::size_t>(p.column); i < values.size(); i += width)
            if (!ok(values[i])) return false;
        return true;
    }

    // Each category's tags given as single items, or all in one loop: gemmi
    // reads a table from one item, and a tag elsewhere is absent to it.
    bool categories_whole() const
    {
        std::size_t first = 0;  // of the current category
        for (std::size_t k = 1; k <= tags.size(); ++k) {
            const string_view category = tags[first].substr(0, tags[first].find('.') + 1);
            if (k < tags.size() && tags[k].substr(0, category.size()) == category) continue;
            int loop = -1;
            bool single = false;
            for (std::size_t j = first; j < k; ++j) {
                const TagPlace& p = places_[j];
                if (p.item < 0) continue;
                if (p.column < 0) {
                    single = true;
                } else if (loop >= 0 && loop != p.item) {
                    return false;
                } else {
                    loop = p.item;
                }
            }
            if (single && loop >= 0) return false;
            first = k;
        }
        return true;
    }

    // Whether a tag's values are in a loop.
    bool in_loop(int k) const { return places_[static_cast<std::size_t>(k)].column >= 0; }

private:
    const gemmi::cif::Block& block_;
    const TagPlaces& places_;
};

// make_seqid: a residue number gemmi reads as an integer unless it ends in
// a letter, which it takes as the insertion code; with an insertion code of
// its own, one letter.
bool residue_numbers(const Values& values, int number, int icode)
{
    return values.all(number, [](const std::string& v) { return integer_or_null(v); }) &&
           values.all(icode, [](const std::string& v) { return letter_or_null(v); });
}

bool integers(const Values& values, std::initializer_list<int> ks)
{
    for (const int k : ks)
        if (!values.all(k, [](const std::string& v) { return integer_or_null(v); })) return false;
    return true;
}

}  // namespace

int refusable_tag(string_view lowered, std::uint64_t hash)
{
    for (std::size_t i = hash & (tag_slots - 1); tag_slot_table[i] != 0; i = (i + 1) & (tag_slots - 1))
        if (tags[tag_slot_table[i] - 1u] == lowered) return tag_slot_table[i] - 1;
    return -1;
}

bool surely_accepted(const gemmi::cif::Block& block, const TagPlaces& places)
{
    const Values values(block, places);
    if (!values.categories_whole()) return false;
    // The cell: one row (a loop might have more), angles with a sine.
    for (const int k : {TAG("_cell.angle_alpha"), TAG("_cell.angle_beta"), TAG("_cell.angle_gamma"),
                        TAG("_cell.length_a"), TAG("_cell.length_b"), TAG("_cell.length_c")})
        if (values.in_loop(k)) return false;
    for (const int k : {TAG("_cell.angle_alpha"), TAG("_cell.angle_beta"), TAG("_cell.angle_gamma")})
        if (!values.all(k, [](const std::string& v) { return angle_or_null(v); })) return false;
    if (!integers(values,
                  {TAG("_refine.ls_number_reflns_obs"), TAG("_exptl.crystals_number"),
                   TAG("_reflns.number_obs"), TAG("_software.pdbx_ordinal"), TAG("_entity_poly_seq.num"),
                   TAG("_pdbx_struct_assembly.oligomeric_count"), TAG("_struct_conf.pdbx_pdb_helix_class"),
                   TAG("_struct_conf.pdbx_pdb_helix_length"), TAG("_struct_ref_seq.seq_align_beg"),
                   TAG("_struct_ref_seq.seq_align_end"), TAG("_struct_ref_seq.db_align_beg"),
                   TAG("_struct_ref_seq.db_align_end"), TAG("_struct_conn.ptnr1_label_seq_id"),
                   TAG("_struct_conn.ptnr2_label_seq_id")}))
        return false;
    const std::initializer_list<std::pair<int, int>> residues = {
        {TAG("_struct_mon_prot_cis.auth_seq_id"), TAG("_struct_mon_prot_cis.pdbx_pdb_ins_code")},
        {TAG("_struct_conf.beg_auth_seq_id"), TAG("_struct_conf.pdbx_beg_pdb_ins_code")},
        {TAG("_struct_conf.end_auth_seq_id"), TAG("_struct_conf.pdbx_end_pdb_ins_code")},
        {TAG("_struct_sheet_range.beg_auth_seq_id"), TAG("_struct_sheet_range.pdbx_beg_pdb_ins_code")},
        {TAG("_struct_sheet_range.end_auth_seq_id"), TAG("_struct_sheet_range.pdbx_end_pdb_ins_code")},
        {TAG("_pdbx_struct_sheet_hbond.range_1_auth_seq_id"),
         TAG("_pdbx_struct_sheet_hbond.range_1_pdb_ins_code")},
        {TAG("_pdbx_struct_sheet_hbond.range_2_auth_seq_id"),
         TAG("_pdbx_struct_sheet_hbond.range_2_pdb_ins_code")},
        {TAG("_struct_conn.ptnr1_auth_seq_id"), TAG("_struct_conn.pdbx_ptnr1_pdb_ins_code")},
        {TAG("_struct_conn.ptnr2_auth_seq_id"), TAG("_struct_conn.pdbx_ptnr2_pdb_ins_code")},
        {TAG("_struct_ref_seq.pdbx_auth_seq_align_beg"), TAG("_struct_ref_seq.pdbx_seq_align_beg_ins_code")},
        {TAG("_struct_ref_seq.pdbx_auth_seq_align_end"), TAG("_struct_ref_seq.pdbx_seq_align_end_ins_code")},
    };
    for (const auto& [number, icode] : residues)
        if (!residue_numbers(values, number, icode)) return false;
    for (const int k :
         {TAG("_struct_conn.pdbx_ptnr1_label_alt_id"), TAG("_struct_conn.pdbx_ptnr2_label_alt_id")})
        if (!values.all(k, [](const std::string& v) { return letter_or_null(v); })) return false;
    // A bond's partner is found by its author's chain and number, or by the
    // label's; a table of bonds with neither is refused.
    bool any_bond = false;
    for (std::size_t k = 0; k < tags.size(); ++k)
        any_bond = any_bond || (tags[k].substr(0, 13) == "_struct_conn." && places[k].item >= 0);
    if (any_bond)
        for (const auto& [auth_asym, auth_seq, label_asym, label_seq] :
             {std::array<int, 4>{
                  TAG("_struct_conn.ptnr1_auth_asym_id"), TAG("_struct_conn.ptnr1_auth_seq_id"),
                  TAG("_struct_conn.ptnr1_label_asym_id"), TAG("_struct_conn.ptnr1_label_seq_id")},
              std::array<int, 4>{
                  TAG("_struct_conn.ptnr2_auth_asym_id"), TAG("_struct_conn.ptnr2_auth_seq_id"),
                  TAG("_struct_conn.ptnr2_label_asym_id"), TAG("_struct_conn.ptnr2_label_seq_id")}})
            if (!(values.has(auth_asym) && values.has(auth_seq)) &&
                !(values.has(label_asym) && values.has(label_seq)))
                return false;
    // Each sequence reference names a reference that is there.
    if (values.has(TAG("_struct_ref_seq.ref_id"))) {
        for (const int k : {TAG("_struct_ref.id"), TAG("_struct_ref.entity_id"), TAG("_struct_ref.db_name"),
                            TAG("_struct_ref.db_code")})
            if (!values.has(k)) return false;
        std::vector<string_view> ids;
        if (!values.all(TAG("_struct_ref.id"), [&](const std::string& v) {
                string_view id;
                if (!text_of(v, id)) return false;
                ids.push_back(id);
                return true;
            }))
            return false;
        if (!values.all(TAG("_struct_ref_seq.ref_id"), [&](const std::string& v) {
                string_view id;
                if (!text_of(v, id)) return false;
                for (const string_view known : ids)
                    if (known == id) return true;
                return false;
            }))
            return false;
    }
    // An expression of operators with a range in it is expanded whole.
    if (!values.all(TAG("_pdbx_struct_assembly_gen.oper_expression"),
                    [](const std::string& v) { return v.find('-') == std::string::npos; }))
        return false;
    // The cross-references to UniProt look up entities, chains and residues.
    for (std::size_t k = 0; k < tags.size(); ++k)
        if (tags[k].substr(0, 20) == "_pdbx_sifts_xref_db." && places[k].item >= 0) return false;
    return true;
}

#undef TAG

}  // namespace phipsi
