#!/usr/bin/env bash
# motifs-export over more scenes than one batch of shared flushes holds.
# Usage: many_scenes_tests.sh CASE PROGRAM
set -euo pipefail
export LC_ALL=C

case_name=$1
program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scenes"
cd "$work/scenes"

fail() {
    echo "FAIL ($case_name): $*" >&2
    [[ ! -f $work/stderr ]] || { echo "--- standard error:" >&2; head -20 "$work/stderr" >&2; }
    exit 1
}

# one_image_scene FILE VALUE: a one-image scene whose top-left cell holds VALUE.
one_image_scene() {
    awk -v value="$2" 'BEGIN {
        printf " 1 \r\n"
        for (i = 0; i < 128; i++) printf " %d \r\n", (i == 64 + 8 ? value : 0)
    }' >"$1"
}

case_across_batches() {
    local count=600 i
    for ((i = 0; i < count; i++)); do
        one_image_scene "$(printf 's%04d.scn' "$i")" 1
    done
    # A scene that fails halfway, its old object file kept; and a last scene bound for the
    # object file of the first, written several batches before.
    printf ' 1 \r\n x \r\n' >s0300.scn
    printf 'old\r\n' >s0300.txt
    one_image_scene s0000.bak 0
    local status=0
    # Few descriptors, so that a batch holds fewer files than the run has scenes.
    (ulimit -n 128 && "$program" s*.scn s0000.bak) 2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $(wc -l <"$work/stderr") -eq 2 ]] || fail "expected two error lines"
    grep -q '^motifs-export: s0300\.scn:2: ' "$work/stderr" || fail "no error for s0300.scn"
    grep -q '^motifs-export: s0000\.bak: .*s0000\.txt.*s0000\.scn' "$work/stderr" ||
        fail "no error for s0000.bak"
    [[ $(cat s0300.txt) == $'old\r' ]] || fail "s0300.txt was touched"
    local expected=$'LDATA  32, 0, 0, 0, 0, 0\r'
    for ((i = 0; i < count; i++)); do
        ((i == 300)) && continue
        [[ $(cat "$(printf 's%04d.txt' "$i")") == "$expected" ]] || fail "s$i.txt is wrong"
    done
    [[ $(ls -A | wc -l) -eq $((2 * count + 1)) ]] || fail "unexpected files: $(ls -A | head)"
}

# A descriptor limit a little above a whole batch: each file a batch holds keeps two open (its
# temporary file and its directory), and the batch is as big as that leaves room for.
case_near_the_descriptor_limit() {
    local count=300 i
    for ((i = 0; i < count; i++)); do
        one_image_scene "$(printf 's%04d.scn' "$i")" 1
    done
    local status=0
    (ulimit -n 300 && exec "$program" s*.scn) 2>"$work/stderr" || status=$?
    [[ $status -eq 0 && ! -s $work/stderr ]] || fail "exit status $status"
    [[ $(ls -A | grep -c '\.txt$') -eq $count ]] || fail "not every object file was written"
}

"case_${case_name}"
