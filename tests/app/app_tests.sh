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
# The recovery journals of the windows these tests start and kill go to the scratch directory,
# never to the user's own.
export XDG_STATE_HOME=$work/state

fail() {
    echo "FAIL ($case_name): $*" >&2
    echo "--- standard output:" >&2
    cat "$work/stdout" >&2 || true
    echo "--- standard error:" >&2
    cat "$work/stderr" >&2 || true
    if [[ -n ${DISPLAY-} ]]; then
        echo "--- the X server on $DISPLAY:" >&2
        xdotool getdisplaygeometry >&2 || echo "does not answer" >&2
    fi
    exit 1
}

# run_headless ARGS...: motifs with no display of any kind; sets $status.
run_headless() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
}

# own_display: a virtual X server of this test's own. Its number is drawn at random from a wide
# range rather than the lowest free one, which Xvfb -displayfd alone takes: a server that is
# ending frees its number before it removes its socket, so one started on that number meanwhile
# could lose its socket to it. Xvfb refuses a number another server holds; then another is
# drawn. -displayfd tells when it listens; DISPLAY names it once it answers; it ends with the
# test.
own_display() {
    local number="" attempt wait
    for ((attempt = 0; attempt < 20; attempt++)); do
        : >"$work/display"
        Xvfb ":$((1000 + RANDOM % 29000))" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
            3>"$work/display" >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
        for ((wait = 0; wait < 300; wait++)); do
            read -r number <"$work/display" || true
            [[ -z $number ]] || break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        [[ -z $number ]] || break
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    done
    [[ -n $number ]] || fail "Xvfb gave no display: $(cat "$work/xvfb.log")"
    export DISPLAY=:$number
    for ((wait = 0; wait < 300; wait++)); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return
        sleep 0.1
    done
    fail "the X server on $DISPLAY does not answer"
}
# The server's own messages, after the test's, when it fails.
xvfb_log() {
    [[ ! -s $work/xvfb.log ]] || { echo "--- Xvfb:" >&2; cat "$work/xvfb.log" >&2; }
}

case $case_name in
help_and_version_cannot_be_written)
    # A full disk: a message and exit 1, as the other programs do.
    [[ -w /dev/full ]] || { echo "no /dev/full: skipped"; exit 0; }
    for option in --help --version; do
        status=0
        env -u DISPLAY "$program" "$option" >/dev/full 2>"$work/stderr" || status=$?
        ((status == 1)) || fail "$option >/dev/full exited $status"
        grep -qx 'motifs: standard output: No space left on device' "$work/stderr" ||
            fail "$option >/dev/full said: $(cat "$work/stderr")"
    done
    ;;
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
    # The name and version, then the copyright and the licence, as GNU's standards ask.
    [[ $(head -n 1 "$work/stdout") == "motifs $version" ]] || fail "version line"
    [[ $(sed -n 2p "$work/stdout") == "Copyright (C) "[0-9]*" The motifs developers" ]] ||
        fail "no copyright line"
    # The years and the holders are those of the licence the package ships.
    licence=$(grep -m 1 '^Copyright (c) ' "$(dirname "$0")/../../LICENSE")
    [[ $(sed -n 2p "$work/stdout") == "Copyright (C) ${licence#Copyright (c) }" ]] ||
        fail "the copyright line is not the licence's: $licence"
    [[ $(sed -n 3p "$work/stdout") == "License MIT: "* ]] || fail "no licence line"
    (($(wc -l <"$work/stdout") == 5)) || fail "not five lines"
    [[ ! -s $work/stderr ]] || fail "wrote to standard error"
    ;;
help_among_qt_options)
    # -reverse must not read as -r -e -v ...: help, not the version.
    run_headless -reverse -style fusion -h
    ((status == 0)) || fail "exit status $status"
    grep -q '^Usage: motifs' "$work/stdout" || fail "no help"
    ;;
wrong_command_line)
    # Judged before Qt starts: the same message and status with a display and without one.
    for display in offscreen none; do
        for arguments in "--bogus" "-bogus" "one.scn two.scn" "one.scn -platform" \
            "-style fusion --bogus" "--version --bogus" "--help one.scn two.scn"; do
            status=0
            if [[ $display == none ]]; then
                # shellcheck disable=SC2086 # the arguments are split on purpose
                run_headless $arguments
            else
                # shellcheck disable=SC2086
                QT_QPA_PLATFORM=offscreen "$program" $arguments </dev/null >"$work/stdout" \
                    2>"$work/stderr" || status=$?
            fi
            what="$arguments ($display)"
            ((status == 2)) || fail "$what: exit status $status"
            grep -q "^motifs: " "$work/stderr" || fail "$what: no error message"
            grep -q "^Try 'motifs --help'" "$work/stderr" || fail "$what: no hint"
            (($(wc -l <"$work/stderr") == 2)) || fail "$what: more than our message"
            [[ ! -s $work/stdout ]] || fail "$what: wrote to standard output"
        done
    done
    ;;
closed_streams_offscreen)
    # Each standard stream closed in turn: the program comes up with the scene it was given,
    # the stream stands on /dev/null rather than on a descriptor Qt opened for itself, and the
    # scene file is left as it was.
    printf ' 0 \r\n' >"$work/blank.scn"
    for ((i = 0; i < 129; i++)); do printf ' 0 \r\n'; done >>"$work/blank.scn"
    cp "$work/blank.scn" "$work/before.scn"
    for stream in 0 1 2; do
        case $stream in
        0) QT_QPA_PLATFORM=offscreen "$program" "$work/blank.scn" <&- >"$work/stdout" 2>"$work/stderr" & ;;
        1) QT_QPA_PLATFORM=offscreen "$program" "$work/blank.scn" </dev/null >&- 2>"$work/stderr" & ;;
        2) QT_QPA_PLATFORM=offscreen "$program" "$work/blank.scn" </dev/null >"$work/stdout" 2>&- & ;;
        esac
        pid=$!
        # Up once Qt's event loop has its wake-up descriptor, which it opens after the display.
        for ((wait = 0; wait < 300; wait++)); do
            ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'eventfd' && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null || fail "stream $stream closed: the program ended"
        held=$(readlink "/proc/$pid/fd/$stream") || true
        kill -TERM "$pid"
        status=0
        wait "$pid" || status=$?
        [[ $held == /dev/null ]] || fail "stream $stream closed: it stands on '$held'"
        ((status == 143)) || fail "stream $stream closed: exit status $status"
        cmp -s "$work/blank.scn" "$work/before.scn" || fail "stream $stream closed: the scene changed"
    done
    ;;
closed_streams_on_display)
    # On an X server, where a closed standard error used to become the display's connection
    # and Qt's first message went into it: the window must come up with each stream closed.
    # Qt's own messages are turned on so that some are written once the connection is open.
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
        fail "Xvfb and xdotool are needed"
    fi
    own_display
    bash "$0" closed_streams_on_this_display "$program" "$version"
    ;;
closed_streams_on_this_display)
    printf ' 0 \r\n' >"$work/blank.scn"
    for ((i = 0; i < 129; i++)); do printf ' 0 \r\n'; done >>"$work/blank.scn"
    export QT_LOGGING_RULES='qt.qpa.*=true'
    for stream in 0 1 2; do
        # A start whose connection the server refused, under a machine's heavy load, is tried
        # again, at most twice: what is judged is the window with a stream closed, not the
        # server's backlog. Any other end is judged at once.
        for ((start = 0; start < 3; start++)); do
            : >"$work/stderr"
            case $stream in
            0) "$program" "$work/blank.scn" <&- >"$work/stdout" 2>"$work/stderr" & ;;
            1) "$program" "$work/blank.scn" </dev/null >&- 2>"$work/stderr" & ;;
            2) "$program" "$work/blank.scn" </dev/null >"$work/stdout" 2>&- & ;;
            esac
            pid=$!
            # Asked again and again rather than with --sync: a search that meets the previous
            # run's windows as the server destroys them ends on an X error, not with an answer.
            window=""
            for ((wait = 0; wait < 300; wait++)); do
                window=$(xdotool search --onlyvisible --pid "$pid" --name 'motifs' 2>/dev/null |
                    head -n 1) || true
                [[ -z $window ]] || break
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            [[ -z $window ]] && ! kill -0 "$pid" 2>/dev/null &&
                grep -q 'could not connect to display' "$work/stderr" || break
            wait "$pid" 2>/dev/null || true
            echo "stream $stream closed: the server refused a connection; started again" >&2
            sleep 0.5
        done
        alive=yes
        kill -0 "$pid" 2>/dev/null || alive=no
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" || true
        [[ -n $window ]] || fail "stream $stream closed: no window came up"
        [[ $alive == yes ]] || fail "stream $stream closed: the program ended"
    done
    ;;
run_program_without_display)
    # A copy of the tools alone: any install or build it tried would fail, or leave a build/.
    tools=$(cd "$(dirname "$0")/../../tools" && pwd)
    mkdir -p "$work/clone/tools"
    cp "$tools/run-program" "$tools/setup.sh" "$work/clone/tools/"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/clone/tools/run-program" \
        </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
    ((status == 1)) || fail "exit status $status"
    grep -q 'no display' "$work/stderr" || fail "does not say there is no display"
    grep -qF 'xvfb-run -a tools/run-program' "$work/stderr" || fail "does not say how to get one"
    [[ ! -e $work/clone/build ]] || fail "built before saying so"
    ;;
*)
    fail "unknown case"
    ;;
esac
