#!/usr/bin/env bash
# Whole-process benchmarks: each case times the program and its baseline side
# by side in the same hyperfine run, in alternating rounds, and one table at
# the end gives the medians, their ratio, the peak resident memory of each
# command and whether the target is met.
#
#   bench/run.sh [ROUNDS]        (default 3 rounds of each case)
#
# Cases (CASES, default all four groups):
#   dialogue  the dialogue: large-file scan against wc -l, tall plot against
#             cp, a typical run against a trivial program
#   ramalyze  --format ramalyze against phenix.ramalyze on a typical entry
#             and on the largest entry of tests/data
#   gemmi     --format tsv against bench/gemmi_baseline on a typical entry and
#             on a large mmCIF, each plain and gzip-compressed
#   many      --format tsv over many files at -j 1, -j 2 and -j of all CPUs
#   gigabyte  --format tsv against bench/gemmi_baseline on a 1 GB mmCIF, one
#             run each: the memory figure (the file is deleted afterwards)
#   figures   the density figures against reading the same inputs to TSV:
#             --combine --svg of 200 entries, --svg of a 1000-frame ensemble
#
# Environment: PHIPSIPLOT  the program to time; BASELINE  the gemmi baseline
#                          (default: both built here in $BUILD, default
#                          /tmp/phipsi-bench-build, Release)
#              WORK        where the inputs go (default /tmp/phipsi-bench)
#              SCAN_MB     size of the dialogue's large file (default 200)
#              LARGE_MB    size of the large mmCIF (default 60)
#              GIGA_MB     size of the gigabyte mmCIF (default 1000)
#              FILES       number of files of the many-files case (default 400)
#              FRAMES      models of the ensemble of the figures case (default 1000)
#              TYPICAL     the typical entry (default tests/data/structures/1GBT.cif,
#                          thrombin, 295 amino acids)
# Needs hyperfine, GNU time (/usr/bin/time), python3, gzip, the gemmi
# program, phenix.ramalyze (python3-cctbx), cmake and a C++ compiler.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
rounds="${1:-3}"
work="${WORK:-/tmp/phipsi-bench}"
scanmb="${SCAN_MB:-200}"
largemb="${LARGE_MB:-60}"
gigamb="${GIGA_MB:-1000}"
nfiles="${FILES:-400}"
nframes="${FRAMES:-1000}"
cases="${CASES:-dialogue ramalyze gemmi many gigabyte figures}"
cpus="$(nproc)"
want() { [[ " $cases " == *" $1 "* ]]; }
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

tools="hyperfine /usr/bin/time python3 gzip"
want ramalyze && tools="$tools phenix.ramalyze"
want gemmi || want gigabyte && tools="$tools gemmi"
for tool in $tools; do
  command -v "$tool" > /dev/null || { echo "run.sh: $tool is needed" >&2; exit 1; }
done

if [[ -z "${PHIPSIPLOT:-}" || -z "${BASELINE:-}" ]]; then
  build="${BUILD:-/tmp/phipsi-bench-build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPHIPSI_TESTS=OFF -DPHIPSI_BENCH=ON > /dev/null
  cmake --build "$build" -j 2 --target phipsiplot gemmi_baseline > /dev/null
  PHIPSIPLOT="${PHIPSIPLOT:-$build/phipsiplot}"
  BASELINE="${BASELINE:-$build/bench/gemmi_baseline}"
fi
prog="$(realpath "$PHIPSIPLOT")"
base="$(realpath "$BASELINE")"
# A typical entry: a few hundred residues, as the archive gives it.
typical="$(realpath "${TYPICAL:-$root/tests/data/structures/1GBT.cif}")"
# The structure files of tests/data, the real entries among them.
entries=()
for f in "$root"/tests/data/* "$root"/tests/data/structures/*; do
  [[ "$f" =~ \.(pdb|ent|cif|mmcif)(\.gz)?$ ]] && entries+=("$f")
done

mkdir -p "$work"
cd "$work"
rm -f hyperfine.log peak.log cases.txt times-*.json rss-*.txt many.size
load="$(cut -d ' ' -f 1-3 /proc/loadavg)"

# --- measuring --------------------------------------------------------------
# Output goes to /dev/null (hyperfine's default, and the redirections here).
# Each round is one hyperfine run of all the case's commands; the medians are
# taken over the runs of all rounds, so that a busy spell of the machine hits
# every command.
measure() {  # name runs command...
  local name="$1" runs="$2" r shell=()
  shift 2
  # Without redirections no shell is needed, and none is timed: the start-up
  # of a shell is as long as a whole run of some of these commands.
  [[ "$*" == *[\<\>\|]* ]] || shell=(-N)
  # A single run is a case too long to repeat: no warm-up, one round.
  local warmup=1 n="$rounds"
  ((runs > 1)) || warmup=0 n=1
  for ((r = 1; r <= n; r++)); do
    # Its warnings about outliers go to the log: a shared machine has them.
    hyperfine "${shell[@]}" --style none --warmup "$warmup" --runs "$runs" \
      --export-json "times-$name-$r.json" "$@" > /dev/null 2>> hyperfine.log
  done
}
peak() {  # median peak resident set size (KB) of n runs of the command
  local n="$1" cmd="$2" i
  for ((i = 0; i < n; i++)); do
    /usr/bin/time -f '%M' -o rss.txt bash -c "$cmd" > /dev/null 2>> peak.log
    cat rss.txt
  done | sort -n | sed -n "$(((n + 1) / 2))p"
}
# name kind target description command...
#   kind slower: the last command's time over the first's, at most target
#   kind faster: the first command's time over the last's, at least target
#   kind memory: as slower, and the same for peak memory (target time:memory)
#   kind jobs:   throughput of each command; the second's over the first's,
#                at least target
#   kind none:   figures only
case_() {
  local name="$1" kind="$2" target="$3" what="$4" runs="$5" cmd
  shift 5
  printf '%s\t%s\t%s\t%s\n' "$name" "$kind" "$target" "$what" >> cases.txt
  measure "$name" "$runs" "$@"
  for cmd in "$@"; do peak "$((runs < 3 ? 1 : 3))" "$cmd"; done > "rss-$name.txt"
}

# --- the dialogue -----------------------------------------------------------
if want dialogue; then
  if [[ ! -s scan.pdb || "$(stat -c %s scan.pdb)" -lt $((scanmb * 1000000)) ]]; then
    python3 "$here/makeinputs.py" scan "$root/tests/data/1tii.pdb" scan.pdb "$scanmb" > /dev/null
  fi
  # A range above every residue number of the file: every record is read and dropped.
  printf 'scan.pdb\n\n9000000 9000001\n\n\n\n\n\n\n\n\n' > scan.answers
  python3 "$here/makeinputs.py" tall tall.pdb
  # Defaults but 250 columns and 100000 rows; the plot goes to tall.pdb.DHPL.txt.
  printf 'tall.pdb\n\n\n\n\n\n\n\n250\n100000\n\n' > tall.answers
  "$prog" < tall.answers > /dev/null
  head -c "$(stat -c %s tall.pdb.DHPL.txt)" /dev/urandom > same-size.bin
  cp "$root/tests/data/1tii.pdb" 1tii.pdb
  printf '1tii.pdb\n\n\n\n\n\n\n\n\n\n\n' > typical.answers
  printf '#include <iostream>\nint main() { std::cout << ""; }\n' > trivial.cpp
  c++ -O2 -o trivial trivial.cpp

  case_ scan slower 2 "dialogue: large file scan, $(megabytes scan.pdb) MB, no residue in range" 5 \
    "wc -l scan.pdb" "$prog < scan.answers > /dev/null"
  case_ tall slower 3 \
    "dialogue: tall plot, 2000 residues x 250 columns x 100000 rows ($(megabytes tall.pdb.DHPL.txt) MB)" 5 \
    "cp same-size.bin copy.bin" "$prog < tall.answers > /dev/null"
  case_ dialogue-typical none - "dialogue: typical run, 1tii.pdb with the default answers" 5 \
    "./trivial" "$prog < typical.answers > /dev/null"
fi

# --- the command line against phenix.ramalyze --------------------------------
# The largest entry of tests/data: the one with most amino-acid residues.
largest_entry() {
  local f best="" most=0 n
  for f in "${entries[@]}"; do
    n=$("$prog" --format tsv --quiet "$f" 2> /dev/null | wc -l) || continue
    if ((n > most)); then most=$n best=$f; fi
  done
  echo "$best"
}
if want ramalyze; then
  largest="$(largest_entry)"
  for entry in "$typical" "$largest"; do
    name="ramalyze-$(basename "$entry")"
    case_ "$name" faster 100 "--format ramalyze, $(basename "$entry"): phenix.ramalyze / phipsiplot" 3 \
      "phenix.ramalyze $entry" "$prog --format ramalyze $entry"
  done
fi

# --- the command line against gemmi -----------------------------------------
if want gemmi; then
  if [[ ! -s large.cif || "$(stat -c %s large.cif)" -lt $((largemb * 1000000)) ]]; then
    rm -f large.cif.gz
    python3 "$here/makeinputs.py" copies "$root/tests/data/1tii.pdb" A large.cif "$largemb" > /dev/null
  fi
  [[ -s large.cif.gz ]] || gzip -k -6 large.cif
  cp "$typical" "typical-$(basename "$typical")"
  t="typical-$(basename "$typical")"
  case "$t" in
    *.gz) gzip -dc "$t" > "${t%.gz}"; tplain="${t%.gz}" tgz="$t" ;;
    *) gzip -kf -6 "$t"; tplain="$t" tgz="$t.gz" ;;
  esac
  for f in "$tplain" "$tgz" large.cif large.cif.gz; do
    runs=5
    [[ "$f" == large* ]] && runs=3
    case_ "tsv-$f" memory 1.2:1.5 "--format tsv against gemmi, $f ($(megabytes "$f") MB)" "$runs" \
      "$base $f" "$prog --format tsv $f"
  done
fi

# --- a gigabyte ---------------------------------------------------------------
if want gigabyte; then
  [[ -s large.cif && "$(stat -c %s large.cif)" -ge $((largemb * 1000000)) ]] ||
    python3 "$here/makeinputs.py" copies "$root/tests/data/1tii.pdb" A large.cif "$largemb" > /dev/null
  python3 "$here/makeinputs.py" grow large.cif gigabyte.cif "$gigamb" > /dev/null
  case_ gigabyte memory 1.2:1.5 "--format tsv against gemmi, gigabyte.cif ($(megabytes gigabyte.cif) MB), one run" 1 \
    "$base gigabyte.cif" "$prog --format tsv gigabyte.cif"
  rm -f gigabyte.cif
fi

# --- many files -------------------------------------------------------------
if want many; then
  # The real entries of tests/data/structures that both programs read cleanly.
  sources=()
  for f in "$root"/tests/data/structures/*; do
    [[ "$f" =~ \.(pdb|ent|cif|mmcif)(\.gz)?$ ]] || continue
    "$base" "$f" > /dev/null 2>&1 && "$prog" --format tsv "$f" > /dev/null 2>&1 && sources+=("$f")
  done
  rm -rf many
  python3 "$here/makeinputs.py" many many "$nfiles" "${sources[@]}"
  find "$PWD/many" -type f | sort > many.list
  bytes="$(cat many/* | wc -c)"
  printf '%s\t%s\n' "$(wc -l < many.list)" "$bytes" > many.size
  mb="$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')"
  jobs=(1 2)
  ((cpus > 2)) && jobs+=("$cpus")
  cmds=()
  for j in "${jobs[@]}"; do
    cmds+=("$prog --format tsv --quiet -j $j --files-from many.list")
  done
  case_ many jobs 1.7 "--format tsv, $nfiles files ($mb MB) copied from ${#sources[@]} entries of tests/data/structures" \
    3 "${cmds[@]}"
fi

# --- density figures ----------------------------------------------------------
# Each figure beside the same run's TSV, against the TSV alone: what drawing
# adds to reading.
if want figures; then
  sources=()
  for f in "$root"/tests/data/structures/*; do
    [[ "$f" =~ \.(pdb|ent|cif|mmcif)(\.gz)?$ ]] || continue
    "$prog" --format tsv "$f" > /dev/null 2>&1 && sources+=("$f")
  done
  rm -rf combine
  python3 "$here/makeinputs.py" many combine 200 "${sources[@]}"
  find "$PWD/combine" -type f | sort > combine.list
  case_ combine slower 2 "--combine --svg of 200 files copied from ${#sources[@]} entries of tests/data/structures, against --format tsv" \
    3 "$prog --format tsv --quiet --files-from combine.list" \
    "$prog --format tsv --quiet --files-from combine.list --combine --svg combine.svg"
  [[ -s frames.pdb && "$(grep -c '^MODEL' frames.pdb)" -eq "$nframes" ]] ||
    python3 "$here/makeinputs.py" frames "$root/tests/data/1hpv.pdb" frames.pdb "$nframes"
  case_ frames slower 2 "--svg of a $nframes-frame ensemble of 1hpv.pdb ($(megabytes frames.pdb) MB), against --format tsv" \
    3 "$prog --format tsv frames.pdb" "$prog --format tsv --svg frames.svg frames.pdb"
fi

# --- report -----------------------------------------------------------------
python3 "$here/report.py" "$rounds" "$cpus" "$load"
