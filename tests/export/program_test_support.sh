# What the tests of the command-line programs share, sourced by them once they have set
# case_name, program (the program under test) and work (a scratch directory of their own).

fail() {
    echo "FAIL ($case_name): $*" >&2
    if [[ -f $work/stderr ]]; then
        echo "--- standard error of the last run:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# run ARG...: runs the program; its status, standard output and error are kept.
run() {
    local status_now=0
    "$program" "$@" >"$work/stdout" 2>"$work/stderr" || status_now=$?
    status=$status_now
}

expect_status() {
    [[ $status -eq $1 ]] || fail "exit status $status, expected $1 (arguments: $2)"
}

expect_no_stderr() {
    [[ ! -s $work/stderr ]] || fail "unexpected standard error"
}

# expect_error_line REGEX: standard error has a line matching it.
expect_error_line() {
    grep -Eq -- "$1" "$work/stderr" || fail "no error line matching '$1'"
}
