#!/usr/bin/env bash
# Whole-process benchmarks: each case times the program and a baseline side
# by side in the same hyperfine run, in alternating rounds, and reports the
# medians, their ratio and the program's peak resident memory.
#
#   bench/run.sh [ROUNDS]        (default 3 rounds of 5 runs of each command)
#
# Environment: PHIPSIPLOT  the program to time (default: a Release build made
#                          here in $BUILD, default /tmp/phipsi-bench-build)
#              WORK        where the inputs go (default /tmp/phipsi-bench)
#              SCAN_MB     size of the large file (default 200)
# Needs hyperfine, GNU time (/usr/bin/time), python3, cmake and a C++ compiler.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
rounds="${1:-3}"
work="${WORK:-/tmp/phipsi-bench}"
scanmb="${SCAN_MB:-200}"

for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" > /dev/null || { echo "run.sh: $tool is needed" >&2; exit 1; }
done

if [[ -z "${PHIPSIPLOT:-}" ]]; then
  build="${BUILD:-/tmp/phipsi-bench-build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPHIPSI_TESTS=OFF > /dev/null
  cmake --build "$build" -j 2 --target phipsiplot > /dev/null
  PHIPSIPLOT="$build/phipsiplot"
fi
prog="$(realpath "$PHIPSIPLOT")"

mkdir -p "$work"
cd "$work"

# --- inputs -----------------------------------------------------------------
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

cat > trivial.cpp << 'EOF'
#include <iostream>
int main() { std::cout << ""; }
EOF
c++ -O2 -o trivial trivial.cpp

# --- timing -----------------------------------------------------------------
# Each round is one hyperfine run of both commands; the medians are taken over
# the runs of all rounds, so that a busy spell of the machine hits both.
measure() {  # name baseline-command program-command
  local name="$1" base="$2" cmd="$3" r
  rm -f "times-$name-"*.json
  for ((r = 1; r <= rounds; r++)); do
    # Its warnings about outliers go to the log: a shared machine has them.
    hyperfine --style none --warmup 2 --runs 5 --export-json "times-$name-$r.json" \
      "$base" "$cmd" > /dev/null 2>> hyperfine.log
  done
}
peak() {  # median peak resident set size (KB) of 5 runs of the command
  local cmd="$1" i
  for i in 1 2 3 4 5; do
    /usr/bin/time -f '%M' -o rss.txt bash -c "$cmd" > /dev/null
    cat rss.txt
  done | sort -n | sed -n 3p
}

rm -f hyperfine.log
measure scan "wc -l scan.pdb" "$prog < scan.answers > /dev/null"
measure tall "cp same-size.bin copy.bin" "$prog < tall.answers > /dev/null"
measure typical "./trivial" "$prog < typical.answers > /dev/null"

scanrss="$(peak "$prog < scan.answers")"
tallrss="$(peak "$prog < tall.answers")"
typicalrss="$(peak "$prog < typical.answers")"
trivialrss="$(peak ./trivial)"

# --- report -----------------------------------------------------------------
python3 - "$rounds" "$scanrss" "$tallrss" "$typicalrss" "$trivialrss" "$(stat -c %s scan.pdb)" \
  "$(stat -c %s tall.pdb.DHPL.txt)" << 'EOF'
import glob, json, statistics, sys
rounds, scanrss, tallrss, typicalrss, trivialrss, scanbytes, tallbytes = sys.argv[1:]

def medians(name):
    runs = {}
    for path in sorted(glob.glob('times-%s-*.json' % name)):
        for i, r in enumerate(json.load(open(path))['results']):
            # times: every run's wall time; user, system: the round's means
            t = runs.setdefault(i, {'command': r['command'], 'wall': [], 'usersys': []})
            t['wall'] += r['times']
            t['usersys'].append(r['user'] + r['system'])
    return [runs[0], runs[1]]

cases = [
    ('scan', 'large file scan, %.0f MB, no residue in range' % (int(scanbytes) / 1e6), 2.0, scanrss),
    ('tall', 'tall plot, 2000 residues x 250 columns x 100000 rows (%.1f MB)' % (int(tallbytes) / 1e6), 3.0, tallrss),
    ('typical', 'typical run, 1tii.pdb with the default answers', None, typicalrss),
]
print('rounds: %s x 5 runs of each command (after 2 warm-up runs)' % rounds)
print()
print('%-11s %-28s %10s %10s %7s %8s %10s' % ('case', 'command', 'median ms', 'mean CPU', 'ratio', 'target', 'peak RSS'))
for name, what, target, rss in cases:
    base, prog = medians(name)
    mb, mp = statistics.median(base['wall']), statistics.median(prog['wall'])
    cb, cp = statistics.mean(base['usersys']), statistics.mean(prog['usersys'])
    ratio = mp / mb
    print('%-11s %-28s %10.1f %10.1f %7s %8s %10s' % (name, base['command'][:28], mb * 1e3, cb * 1e3, '', '', ''))
    print('%-11s %-28s %10.1f %10.1f %6.2fx %8s %7s KB' % ('', 'phipsiplot', mp * 1e3, cp * 1e3, ratio,
          ('<= %.0fx' % target) if target else '-', rss))
    print('%-11s %s' % ('', what))
print()
print('trivial C++ program peak RSS: %s KB' % trivialrss)
print('ratio: median wall time of the program / median wall time of the baseline;')
print('mean CPU: user + system time, mean of the hyperfine means of each round.')
EOF
