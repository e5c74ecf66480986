#!/bin/sh
# Runs phenix.rama_z (python3-cctbx, with the Top8000 Rama-Z pickle in place)
# once on every structure under tests/data and keeps, per entry, the lines from
# "Individual residues info:" to the "loop :" line in tests/data/rama_z/NAME.txt.
# Entries it cannot read are listed in tests/data/rama_z/UNREAD with its message.
# Slow (seconds per entry): run by hand, never from CTest.
set -u
here=$(cd "$(dirname "$0")/../data" && pwd)
out="$here/rama_z"
mkdir -p "$out"
: >"$out/UNREAD"
dpkg-query -W python3-cctbx >"$out/VERSION"
for f in "$here"/*.pdb "$here"/structures/*.pdb "$here"/structures/*.cif \
         "$here"/structures/*.gz "$@"; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    work=$(mktemp -d)
    cp "$f" "$work/"
    if (cd "$work" && phenix.rama_z "$name" >log 2>&1); then
        sed -n '/^Individual residues info:/,/^  loop :/p' "$work/log" >"$out/$name.txt"
        [ -s "$out/$name.txt" ] || { echo "$name: no Rama-Z lines" >>"$out/UNREAD"; rm -f "$out/$name.txt"; }
    else
        echo "$name: $(grep -m1 'Sorry\|Error' "$work/log")" >>"$out/UNREAD"
        rm -f "$out/$name.txt"
    fi
    rm -rf "$work"
done
