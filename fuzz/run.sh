#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds, one after the
# other, starting from seed corpora made from tests/data, and prints each
# target's executions and coverage (libFuzzer's cov and ft).
#
#   fuzz/run.sh SECONDS [BUILD_DIR] [WORK_DIR]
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

status=0
for target in scan_numbers records run; do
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
    maxlen=16384
    [ "$target" = scan_numbers ] && maxlen=82  # two column bytes and 80 columns
    "$exe" -max_total_time="$secs" -max_len=$maxlen -timeout=10 -rss_limit_mb=2048 \
        -dict="$here/pdb.dict" -print_final_stats=1 -artifact_prefix="$work/$target-" \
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
