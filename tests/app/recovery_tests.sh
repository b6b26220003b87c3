#!/bin/bash
# motifs run as a process with its recovery journal: killed with a drawing, then listed,
# restored and left out by the command line and the setting.
#   recovery_tests.sh CASE PROGRAM
set -euo pipefail
case_name=$1
program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
journals=$XDG_STATE_HOME/motifs

fail() {
    echo "FAIL ($case_name): $*" >&2
    ls -la "$journals" >&2 2>/dev/null || true
    exit 1
}

printf ' 2 \r\n' >"$work/two.scn"
for ((i = 0; i < 192; i++)); do printf ' 1 \r\n'; done >>"$work/two.scn"

# run_and_kill ARGS...: motifs started with ARGS, killed once a journal could have been
# written (the load of the file is a change), with SIGKILL.
run_and_kill() {
    "$program" "$@" </dev/null >"$work/stdout" 2>"$work/stderr" &
    local pid=$!
    sleep 2
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
}

journal_count() {
    find "$journals" -name '*.journal' 2>/dev/null | wc -l
}

case $case_name in
killed_then_listed_and_restored)
    run_and_kill "$work/two.scn"
    (($(journal_count) == 1)) || fail "no journal after the kill"
    "$program" --recover >"$work/list" || fail "--recover failed"
    IFS=$'\t' read -r id state _when count path <"$work/list" || fail "no line: $(cat "$work/list")"
    [[ $state == saved ]] || fail "state '$state'"
    [[ $count == "2 images" ]] || fail "count '$count'"
    [[ $path == "$work/two.scn" ]] || fail "path '$path'"
    # Started with it restored, then killed: the journal now is the new window's, the old one gone.
    run_and_kill --recover="$id"
    (($(journal_count) == 1)) || fail "$(journal_count) journals after the restore"
    [[ ! -e $journals/$id.journal ]] || fail "the restored journal stayed"
    "$program" --recover=no_such_u0_p1_00 2>"$work/stderr" && fail "a missing journal restored"
    grep -q 'no recovery journal' "$work/stderr" || fail "says nothing of the missing one"
    printf 'garbage' >"$journals/torn_u$(id -u)_p1_00.journal"
    "$program" --recover | grep -q $'unreadable\tnot a motifs recovery journal' || fail "unreadable not named"
    "$program" --recover=torn_u"$(id -u)"_p1_00 2>"$work/stderr" && fail "a torn journal restored"
    grep -q 'unreadable' "$work/stderr" || fail "says nothing of the torn one"
    ;;
turned_off)
    run_and_kill --no-recovery "$work/two.scn"
    (($(journal_count) == 0)) || fail "a journal with --no-recovery"
    mkdir -p "$XDG_CONFIG_HOME/motifs"
    printf '[recovery]\njournal=false\n' >"$XDG_CONFIG_HOME/motifs/motifs.ini"
    run_and_kill "$work/two.scn"
    (($(journal_count) == 0)) || fail "a journal with the setting off"
    ;;
running_window_listed_as_running_and_not_restored)
    "$program" "$work/two.scn" </dev/null >/dev/null 2>&1 &
    running=$!
    for ((i = 0; i < 100 && $(journal_count) == 0; i++)); do sleep 0.1; done
    (($(journal_count) == 1)) || { kill -KILL "$running"; fail "no journal of the running window"; }
    "$program" --recover >"$work/list" || { kill -KILL "$running"; fail "--recover failed"; }
    IFS=$'\t' read -r id state rest <"$work/list" || true
    # A second window on the journal, should one start, is ended rather than left running.
    timeout 10 "$program" --recover="$id" 2>"$work/stderr" && restored=yes || restored=no
    kill -KILL "$running"
    wait "$running" 2>/dev/null || true
    [[ $state == running && -z $rest ]] || fail "listed as '$state' '$rest'"
    [[ $restored == no ]] || fail "a running window's journal restored"
    grep -q 'belongs to a running window' "$work/stderr" || fail "says nothing of the running window"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
