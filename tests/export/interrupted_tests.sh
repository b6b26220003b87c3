#!/usr/bin/env bash
# motifs-export ended at random moments while it writes many object files: every object file
# must be its old content or its whole new one, never a mix, and an ending by SIGINT, SIGTERM or
# SIGHUP leaves no temporary file behind.
# Usage: interrupted_tests.sh CASE PROGRAM [RUNS]   (RUNS: how many runs to end; 300 unless told)
# Each loop of runs also stops after KILL_TEST_SECONDS (240 unless told), so that a slow machine
# ends it in time; it then checks the runs it made.
set -euo pipefail
export LC_ALL=C

case_name=$1
program=$2
runs=${3:-300}
budget=${KILL_TEST_SECONDS:-240}

work=$(mktemp -d)
# Only this shell removes it: a run's shell, signalled between its fork and its exec, still
# holds this trap.
main_shell=$BASHPID
trap '[[ $BASHPID != "$main_shell" ]] || rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

scenes=10

# make_scene FILE SEED: a 100-image scene, every cell of every slot drawn from SEED.
make_scene() {
    awk -v seed="$2" 'BEGIN {
        srand(seed); printf " 100 \r\n"
        for (i = 0; i < 64 * 101; i++) printf " %d \r\n", int(rand() * 2)
    }' >"$1"
}

# Two versions of each scene, and the checksums of their object files from an uninterrupted run.
mkdir -p versions/a versions/b out
for ((i = 0; i < scenes; i++)); do
    make_scene "versions/a/s$i.scn" "$((2 * i + 1))"
    make_scene "versions/b/s$i.scn" "$((2 * i + 2))"
done
(cd versions/a && "$program" s*.scn) && (cd versions/b && "$program" s*.scn) ||
    fail "the uninterrupted runs failed"
declare -A whole=()
while read -r sum name; do
    whole[${name##*/}:$sum]=1
done < <(md5sum versions/a/*.txt versions/b/*.txt)

# check_outputs: each object file is one of its two versions, whole.
check_outputs() {
    local sum name checked=0
    while read -r sum name; do
        [[ -n ${whole[${name##*/}:$sum]:-} ]] ||
            fail "$name is neither version after run $run: $(wc -c <"$name") bytes"
        ((++checked))
    done < <(md5sum out/*.txt)
    ((checked == scenes)) || fail "only $checked object files after run $run: $(ls -A out | tr "\n" " ")"
}

# A wait without a process of its own: read on a pipe that never delivers.
exec {never}<> <(:)

cp versions/a/*.scn out/
(cd out && "$program" s*.scn) || fail "the first run failed"

# The time of one whole run, in tenths of a millisecond: the kills land anywhere within it.
start=$(date +%s%N)
(cd out && "$program" s*.scn)
span=$((($(date +%s%N) - start) / 100000 + 1))

# end_one_run SIGNAL: starts a run on one version of the scenes (the other one than the run
# before's) and ends it with SIGNAL at a random moment; counts it in $ended when it had not
# finished.
end_one_run() {
    local signal=$1 delay status_now version=a
    ((run % 2 == 0)) || version=b
    cp "versions/$version"/*.scn out/
    (cd out && exec "$program" s*.scn) &
    delay=$((RANDOM % span))
    read -rt "$((delay / 10000)).$(printf %04d $((delay % 10000)))" -u "$never" || true
    kill -s "$signal" $! 2>/dev/null || true
    status_now=0
    wait $! 2>/dev/null || status_now=$?
    # The machine's load changes how long a run takes: the window follows it, so that about
    # as many kills land during a run as after it.
    if ((status_now > 128)); then
        ((++ended))
        span=$((span * 11 / 10 + 1))
    else
        span=$((span * 9 / 10 + 1))
    fi
}

# end_runs SIGNAL COUNT: ends COUNT runs with SIGNAL at random moments, checking after each.
end_runs() {
    local signal=$1 count=$2 leftovers=0
    ended=0
    local started=$SECONDS
    for ((run = 1; run <= count && SECONDS - started < budget; run++)); do
        end_one_run "$signal"
        check_outputs
        if compgen -G 'out/.motifs-*' >/dev/null; then
            ((++leftovers))
            [[ $signal == KILL ]] || fail "a temporary file was left by SIG$signal: $(ls -A out)"
            rm -f out/.motifs-*
        fi
    done
    count=$((run - 1))
    echo "SIG$signal: $ended of $count runs ended before they finished; a temporary file was" \
        "left by $leftovers"
    # The kills must have landed during the writing, or the test proved nothing.
    ((ended * 10 >= count)) || fail "only $ended of $count runs were ended early"
}

case_killed() {
    end_runs KILL "$runs"
}

case_ended_by_signals() {
    # A second name for one object file: it is rewritten in place, and must not be torn either.
    ln out/s0.txt other-name.txt
    local signal
    for signal in INT TERM HUP; do
        end_runs "$signal" $((runs / 3))
    done
    cmp -s out/s0.txt other-name.txt || fail "the second name parted from the object file"
}

# A rewrite in place (a hard-linked object file) killed at random moments. The object file is
# whole, or the copy of its old file beside it is; the next run removes what holds new bytes
# that never got their name and each copy whose object file is whole (old or new), keeps each
# other copy and names it in its message; with
# LEFTOVER_CHECKS=0 only the leftovers are counted, for a program that does not look for them.
case_killed_in_place() {
    local checks=${LEFTOVER_CHECKS:-1}
    ln out/s0.txt other-name.txt
    local copies=0 new_files=0 all_left=0 copy still_kept=0 beside_new=0
    ended=0
    local started=$SECONDS
    for ((run = 1; run <= runs && SECONDS - started < budget; run++)); do
        end_one_run KILL
        local kept=() made=()
        for copy in out/.motifs-*.old; do
            [[ -e $copy ]] && kept+=("$copy")
        done
        for copy in out/.motifs-*.new; do
            [[ -e $copy ]] && made+=("$copy")
        done
        local left=()
        for copy in out/.motifs-*; do
            [[ -e $copy ]] && left+=("$copy")
        done
        copies=$((copies + ${#kept[@]}))
        new_files=$((new_files + ${#made[@]}))
        all_left=$((all_left + ${#left[@]}))
        # Torn or not, the old file is whole somewhere: in the object file or in a copy.
        local sum found=no
        for copy in out/s0.txt "${left[@]}"; do
            sum=$(md5sum <"$copy" | cut -d' ' -f1)
            [[ -z ${whole[s0.txt:$sum]:-} ]] || found=yes
        done
        [[ $found == yes ]] || fail "s0.txt torn after run $run, and no whole copy of it"
        if ((checks)) && ((${#left[@]} > 0)); then
            # The next run finds them: new bytes go, and so does a copy whose object file is
            # whole, its old bytes (the run ended before it rewrote it) or its new ones (the
            # rewrite finished); a copy beside a torn object file may be the last whole old
            # bytes, and stays and is named.
            sum=$(md5sum <out/s0.txt | cut -d' ' -f1)
            local version=a
            ((run % 2 == 0)) || version=b
            ! cmp -s out/s0.txt "versions/$version/s0.txt" || beside_new=$((beside_new + ${#kept[@]}))
            [[ -z ${whole[s0.txt:$sum]:-} ]] || kept=()
            still_kept=$((still_kept + ${#kept[@]}))
            (cd out && "$program" s*.scn) 2>"$work/next-stderr" ||
                fail "the run after run $run failed: $(cat "$work/next-stderr")"
            local after=()
            for copy in out/.motifs-*; do
                [[ -e $copy ]] && after+=("$copy")
            done
            [[ "${after[*]}" == "${kept[*]}" ]] ||
                fail "after the run that followed run $run: ${after[*]}; expected the copies ${kept[*]}"
            for copy in "${kept[@]}"; do
                [[ -f $copy ]] || fail "the next run removed $copy"
                grep -qF "\"${copy##*/}\"" "$work/next-stderr" ||
                    fail "the next run did not name $copy: $(cat "$work/next-stderr")"
            done
            cmp -s out/s0.txt other-name.txt || fail "the second name parted from the object file"
        fi
        rm -f out/.motifs-*
        ln -f out/s0.txt other-name.txt
    done
    runs=$((run - 1))
    echo "SIGKILL during rewrites in place: $ended of $runs runs ended before they finished;" \
        "temporary files left: $all_left ($copies copies of the old file, $new_files new files);" \
        "copies beside a file rewritten whole, which the next run removed: $beside_new;" \
        "copies the next run kept, their file torn: $still_kept"
    ((ended * 10 >= runs)) || fail "only $ended of $runs runs were ended early"
}

"case_${case_name}"
