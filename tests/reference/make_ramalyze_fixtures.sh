#!/bin/sh
# Runs phenix.ramalyze (Debian python3-cctbx) once on every test entry and
# keeps its text from the header line `residue:score%:phi:psi:evaluation:type`
# to its last SUMMARY: line as tests/data/ramalyze/<entry>.txt, the reference
# for `--format ramalyze`. An entry phenix cannot read gets no fixture; the
# reason is listed in tests/data/ramalyze/UNREAD.
#
# Run from the repository root: sh tests/reference/make_ramalyze_fixtures.sh
set -eu
out=tests/data/ramalyze
mkdir -p "$out"
: > "$out/UNREAD"
dpkg-query -W python3-cctbx > "$out/VERSION"
for entry in tests/data/*.pdb tests/data/structures/*.pdb tests/data/structures/*.cif \
             tests/data/structures/*.gz tests/data/ramalyze_cases/*; do
    name=$(basename "$entry")
    if phenix.ramalyze "$entry" > "$out/$name.raw" 2> "$out/$name.err"; then
        awk '/^residue:score%:phi:psi:evaluation:type$/ { on = 1 }
             on { lines[++n] = $0; if ($0 ~ /^SUMMARY: /) last = n }
             END { for (i = 1; i <= last; i++) print lines[i] }' "$out/$name.raw" > "$out/$name.txt"
        if [ ! -s "$out/$name.txt" ]; then
            rm "$out/$name.txt"
            echo "$name: no report" >> "$out/UNREAD"
        fi
    else
        echo "$name: $(grep -v '^ *$' "$out/$name.err" | tail -1)" >> "$out/UNREAD"
    fi
    rm -f "$out/$name.raw" "$out/$name.err"
done
