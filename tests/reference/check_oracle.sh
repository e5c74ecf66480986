#!/usr/bin/env bash
# Developer tool (not run by CTest): regenerate the expected files of every
# end-to-end case with the independent reference implementation oracle.py
# and compare them with the committed ones.
#
#   tests/reference/check_oracle.sh            check every case under tests/e2e
#   tests/reference/check_oracle.sh NAME...    check the named cases only
#   tests/reference/check_oracle.sh --write NAME...
#                                              (re)write the expected files of
#                                              the named cases from the oracle
#
# The coordinate file of a case is the file that its first answer names, found
# where the harness puts it: in the case folder, or in tests/data when
# inputs.txt lists it; without such a file the oracle runs with "none" (the
# named file does not exist). Cases with a setup.sh are skipped, because the
# oracle does not model what such a script makes (directories, /dev/full...).
# Exit status: 0 when every checked case agrees, 1 otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
e2e="$root/tests/e2e"
data="$root/tests/data"
oracle="$here/oracle.py"
python="${PYTHON:-python3}"

write=0
if [ "${1:-}" = "--write" ]; then
    write=1
    shift
    [ $# -gt 0 ] || { echo "--write needs case names" >&2; exit 64; }
fi

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for d in "$e2e"/*/; do names+=("$(basename "$d")"); done
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

bad=0
checked=0
for name in "${names[@]}"; do
    case_dir="$e2e/$name"
    [ -d "$case_dir" ] || { echo "no such case: $name" >&2; bad=1; continue; }
    if [ -f "$case_dir/setup.sh" ]; then
        echo "skip  $name (setup.sh)"
        continue
    fi
    # The coordinate file is the one the first answer names, as the harness
    # lays it out: a file of the case folder, or a tests/data file listed in
    # inputs.txt; "none" when there is no such file.
    pdb="$("$python" - "$case_dir" "$data" <<'PY'
import os, sys
case, data = sys.argv[1], sys.argv[2]
raw = open(os.path.join(case, 'answers.txt'), 'rb').read().decode('latin-1')
end = min([i for i in (raw.find('\r'), raw.find('\n')) if i >= 0] or [len(raw)])
name = raw[:end][:80].rstrip(' ')
listed = []
if os.path.exists(os.path.join(case, 'inputs.txt')):
    listed = open(os.path.join(case, 'inputs.txt')).read().split()
skip = ('answers.txt', 'inputs.txt', 'setup.sh')
if name and name not in skip and not name.endswith('.expected') and '/' not in name \
        and os.path.isfile(os.path.join(case, name)):
    print(os.path.join(case, name))
elif name in listed and os.path.isfile(os.path.join(data, name)):
    print(os.path.join(data, name))
else:
    print('none')
PY
)"
    out="$tmp/$name"
    "$python" "$oracle" "$pdb" "$case_dir/answers.txt" "$out"
    if [ $write -eq 1 ]; then
        rm -f "$case_dir"/*.expected
        cp "$out"/*.expected "$case_dir"/
        echo "wrote $name"
        continue
    fi
    checked=$((checked + 1))
    # the same set of expected files, with the same bytes
    made="$(cd "$out" && ls -1 *.expected | sort)"
    kept="$(cd "$case_dir" && ls -1 *.expected | sort)"
    if [ "$made" != "$kept" ]; then
        echo "FAIL  $name: expected files differ: oracle [$made] committed [$kept]"
        bad=1
        continue
    fi
    ok=1
    for f in $made; do
        if ! cmp -s "$out/$f" "$case_dir/$f"; then
            echo "FAIL  $name: $f differs"
            diff <(cat -A "$case_dir/$f") <(cat -A "$out/$f") | head -20 || true
            ok=0
        fi
    done
    if [ $ok -eq 1 ]; then echo "ok    $name"; else bad=1; fi
done
[ $write -eq 1 ] || echo "checked $checked case(s)"
exit $bad
