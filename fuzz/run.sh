#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds, one after the
# other, starting from seed corpora made from tests/data, and prints each
# target's executions and coverage (libFuzzer's cov and ft).
#
#   fuzz/run.sh SECONDS [BUILD_DIR] [WORK_DIR] [TARGET...]
#
# TARGETs (default all): scan_numbers records run structure conformers rama
# table options fastread.
#
# BUILD_DIR is a build configured with -DPHIPSI_FUZZ=ON and clang++ (default
# build-fuzz); WORK_DIR keeps the corpora between runs (default
# BUILD_DIR/fuzz-work). Inputs in fuzz/regressions/<target>/ are run first.
# A finding stops the script with a non-zero status and leaves the input in
# WORK_DIR as <target>-crash-*, -leak-* or -timeout-*.
set -eu  # (no pipefail: the seed makers cut their input short with head)

secs=${1:?usage: fuzz/run.sh SECONDS [BUILD_DIR] [WORK_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${2:-$root/build-fuzz}" && pwd)
work=${3:-$build/fuzz-work}
data=$root/tests/data
mkdir -p "$work"

# The atom records of a coordinate file, from its first ATOM or HETATM line
# on, at most 12 kB: the part the reader works on, within the input length.
records() { awk '/^(ATOM|HETATM)/ { on = 1 } on' "$1" | head -c 12000; }

# Seeds: fields of real records for the scanner; the atom records of each
# file (with and without a residue range) for the reader; each file with
# the answers of the end-to-end cases and with a few answer sets for a run.
seed_scan_numbers() {
    local out=$work/seed-scan_numbers f n=0
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb; do
        grep -E '^(ATOM|HETATM)' "$f" | head -n 8 | while IFS= read -r line; do
            n=$((n + 1))
            for cols in '\x16\x1d' '\x1e\x26' '\x26\x2e' '\x2e\x36' '\x00\x50'; do
                { printf "$cols"; printf '%s' "$line"; } > "$out/$(basename "$f")-$n-${cols//\\x/}"
            done
        done
    done
    printf '\x00\x5010 50' > "$out/range"; printf '\x00\x50-5 10' > "$out/negative"
    printf '\x00\x50B2' > "$out/chain"; printf '\x00\x5012.3.4' > "$out/twopoints"
}
seed_records() {
    local out=$work/seed-records f
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb; do
        { printf '\x00\x00\x00'; records "$f"; } > "$out/$(basename "$f")"
        { printf '\x01\x0a\x32'; records "$f"; } > "$out/$(basename "$f")-10-50"
    done
}
seed_run() {
    local out=$work/seed-run f d name
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb; do
        name=$(basename "$f")
        { printf 'x.pdb\n\n\n\n\ny\n\n\n\n\n\n@@PDB@@'; records "$f"; } > "$out/$name-defaults"
        { printf 'x.pdb\n\n\nn\n\n\n2\n*\nn\n#\n40\n30\n\n@@PDB@@'; records "$f"; } > "$out/$name-console-mode2"
    done
    for d in "$root"/tests/e2e/*/; do
        [ -f "$d/answers.txt" ] || continue
        name=$(basename "$d")
        f=
        [ -f "$d/inputs.txt" ] && f=$data/$(head -n 1 "$d/inputs.txt" | tr -d '[:space:]')
        { cat "$d/answers.txt"; printf '@@PDB@@'; [ -n "$f" ] && [ -f "$f" ] && records "$f"; true; } \
            > "$out/e2e-$name"
    done
}

# Structure files: the first 12 kB of each entry of tests/data (decompressed),
# with the flags byte and four parameter bytes in front; some to be
# gzip-compressed by the target.
seed_structure() {
    local out=$work/seed-structure f
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb "$data"/structures/*.pdb "$data"/structures/*.cif "$data"/structures/*.gz; do
        [ -f "$f" ] || continue
        { printf '\0\0\0\0\0'; gzip -dcf "$f" | head -c 12000; } > "$out/$(basename "$f")"
        { printf '\x0f\x01\xf6\x14\x80'; gzip -dcf "$f" | head -c 12000; } > "$out/$(basename "$f")-gz-selected"
    done
}
# The same entries, plain or to be compressed, for the fast reader against
# gemmi; of a PDB entry also its atom records, which its header may push
# beyond the first 12 kB, and the PDB cases of phenix.ramalyze's tests
# (models, alternate locations, TER records).
seed_fastread() {
    local out=$work/seed-fastread f
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb "$data"/structures/*.pdb "$data"/structures/*.cif "$data"/structures/*.gz \
             "$data"/ramalyze_cases/*.pdb; do
        [ -f "$f" ] || continue
        { printf '\0'; gzip -dcf "$f" | head -c 12000; } > "$out/$(basename "$f")"
        { printf '\x07'; gzip -dcf "$f" | head -c 12000; } > "$out/$(basename "$f")-gz-selected"
        case $f in
        *.cif|*.cif.gz) ;;
        *) { printf '\0'; gzip -dcf "$f" | awk '/^(ATOM|HETATM|MODEL)/ { on = 1 } on' | head -c 12000; } \
               > "$out/$(basename "$f")-atoms"
           # a few residues, quick to read many times over
           { printf '\0'; gzip -dcf "$f" | grep -E '^(CRYST1|MODEL|ATOM|HETATM|ANISOU|TER|ENDMDL)' | head -n 40; } \
               > "$out/$(basename "$f")-few" ;;
        esac
    done
}
# Made-up models, residue classes and table rows are read from any bytes:
# pieces of the test files serve as well as any.
seed_bytes() {
    local out=$1 size=$2 f
    [ -d "$out" ] && return; mkdir -p "$out"
    for f in "$data"/*.pdb; do tail -c "$size" "$f" > "$out/$(basename "$f")"; done
}
seed_conformers() { seed_bytes "$work/seed-conformers" 600; }
seed_table() { seed_bytes "$work/seed-table" 300; }
# Residue classes: flags, a name, then phi, psi and omega as doubles
# (-63/-43/180: helix; -120/130/180: strand; -75/150/0: cis; 1e308, NaN, inf).
seed_rama() {
    local out=$work/seed-rama n=0 flags name angles
    [ -d "$out" ] && return; mkdir -p "$out"
    local helix='\x00\x00\x00\x00\x00\x80\x4f\xc0\x00\x00\x00\x00\x00\x80\x45\xc0\x00\x00\x00\x00\x00\x80\x66\x40'
    local strand='\x00\x00\x00\x00\x00\x00\x5e\xc0\x00\x00\x00\x00\x00\x40\x60\x40\x00\x00\x00\x00\x00\x80\x66\x40'
    local cis='\x00\x00\x00\x00\x00\xc0\x52\xc0\x00\x00\x00\x00\x00\xc0\x62\x40\x00\x00\x00\x00\x00\x00\x00\x00'
    local odd='\xa0\xc8\xeb\x85\xf3\xcc\xe1\x7f\x00\x00\x00\x00\x00\x00\xf8\x7f\x00\x00\x00\x00\x00\x00\xf0\x7f'
    for flags in '\x07' '\x0f' '\x17' '\x03'; do
        for name in '\x00' '\x01' '\x02' '\x04' '\x05'; do
            for angles in "$helix" "$strand" "$cis" "$odd"; do
                n=$((n + 1))
                printf "$flags$name$angles" > "$out/$n"
            done
        done
    done
}
# Argument lists, NUL-separated.
seed_options() {
    local out=$work/seed-options
    [ -d "$out" ] && return; mkdir -p "$out"
    printf '%s\0' a.pdb > "$out/file"
    printf '%s\0' --format csv -o x.csv --chain A,B --range 10:50 a.pdb b.cif.gz > "$out/selection"
    printf '%s\0' --model 2 -j 4 --files-from list --quiet --no-header > "$out/many"
    printf '%s\0' --format report --title T --table --symbol '*' --keep-glycine --glycine-symbol g \
        --columns 80 --rows 40 --chain-number 1 a.pdb > "$out/report"
    printf '%s\0' --format ramalyze --class all --color never a.pdb > "$out/validation"
    printf '%s\0' --help > "$out/help"
    printf '%s\0' --version > "$out/version"
    printf '%s\0' --range :5 - -- -x.pdb > "$out/dashes"
}

targets=${*:4}
[ -n "$targets" ] || targets="scan_numbers records run structure conformers rama table options fastread"
status=0
for target in $targets; do
    exe=$build/fuzz/fuzz_$target
    [ -x "$exe" ] || { echo "no $exe: build with -DPHIPSI_FUZZ=ON" >&2; exit 1; }
    "seed_$target"
    reg=$here/regressions/$target
    if [ -d "$reg" ] && [ -n "$(ls -A "$reg")" ]; then
        "$exe" "$reg"/* > "$work/$target-regressions.log" 2>&1 ||
            { echo "fuzz_$target: a regression input fails, see $work/$target-regressions.log" >&2; exit 1; }
    fi
    mkdir -p "$work/corpus-$target"
    echo "== fuzz_$target for $secs s"
    set +e
    maxlen=16384 dict=$here/pdb.dict
    [ "$target" = scan_numbers ] && maxlen=82  # two column bytes and 80 columns
    [ "$target" = options ] && dict=$here/options.dict
    # The fast reader reads both formats: both vocabularies.
    [ "$target" = fastread ] && { cat "$here/cif.dict" "$here/pdb.dict" > "$work/fastread.dict"; dict=$work/fastread.dict; }
    case $target in conformers|rama|table) dict= ;; esac
    "$exe" -max_total_time="$secs" -max_len=$maxlen -timeout=10 -rss_limit_mb=2048 \
        ${dict:+-dict="$dict"} -print_final_stats=1 -artifact_prefix="$work/$target-" \
        "$work/corpus-$target" "$work/seed-$target" > "$work/$target.log" 2>&1
    rc=$?
    set -e
    grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$target.log" | tail -n 1 || true
    grep -E 'stat::number_of_executed_units' "$work/$target.log" || true
    if [ $rc -ne 0 ]; then
        echo "fuzz_$target: finding (status $rc), see $work/$target.log" >&2
        tail -n 40 "$work/$target.log" >&2
        status=1
    fi
done
exit $status
