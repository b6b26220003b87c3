#!/usr/bin/env bash
# motifs run as a process, one case per ctest test.
# Usage: app_tests.sh CASE PROGRAM VERSION
set -euo pipefail
export LC_ALL=C

case_name=$1
program=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    echo "--- standard output:" >&2
    cat "$work/stdout" >&2 || true
    echo "--- standard error:" >&2
    cat "$work/stderr" >&2 || true
    exit 1
}

# run_headless ARGS...: motifs with no display of any kind; sets $status.
run_headless() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
}

case $case_name in
help_without_display)
    run_headless --help
    ((status == 0)) || fail "exit status $status"
    [[ $(head -n 1 "$work/stdout") == 'Usage: motifs [OPTION]... [SCENE]' ]] || fail "no usage line"
    grep -q -- '--version' "$work/stdout" || fail "help does not name --version"
    [[ ! -s $work/stderr ]] || fail "wrote to standard error"
    ;;
version_without_display)
    run_headless --version
    ((status == 0)) || fail "exit status $status"
    [[ $(cat "$work/stdout") == "motifs $version" ]] || fail "version line"
    [[ ! -s $work/stderr ]] || fail "wrote to standard error"
    ;;
help_among_qt_options)
    # -reverse must not read as -r -e -v ...: help, not the version.
    run_headless -reverse -style fusion -h
    ((status == 0)) || fail "exit status $status"
    grep -q '^Usage: motifs' "$work/stdout" || fail "no help"
    ;;
wrong_command_line)
    for arguments in "--bogus" "one.scn two.scn"; do
        status=0
        # shellcheck disable=SC2086 # the arguments are split on purpose
        QT_QPA_PLATFORM=offscreen "$program" $arguments </dev/null >"$work/stdout" \
            2>"$work/stderr" || status=$?
        ((status == 2)) || fail "$arguments: exit status $status"
        grep -q "^motifs: " "$work/stderr" || fail "$arguments: no error message"
        grep -q "^Try 'motifs --help'" "$work/stderr" || fail "$arguments: no hint"
        [[ ! -s $work/stdout ]] || fail "$arguments: wrote to standard output"
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
