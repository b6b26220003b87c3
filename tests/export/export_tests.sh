#!/usr/bin/env bash
# motifs-export run as a process, one case per ctest test.
# Usage: export_tests.sh CASE PROGRAM VERSION
set -euo pipefail
export LC_ALL=C # the order of listings and the language of messages

case_name=$1
program=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scenes"
cd "$work/scenes"

fail() {
    echo "FAIL ($case_name): $*" >&2
    if [[ -f $work/stderr ]]; then
        echo "--- standard error of the last run:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# scene_values COUNT [IMAGE,ROW,COLUMN=VALUE...]: the values of a scene file in order, one a
# line: the count, then the 64 cells of each slot 0..COUNT; cells not named hold 0.
scene_values() {
    local count=$1
    shift
    local -A cells=()
    local cell
    for cell in "$@"; do
        cells[${cell%=*}]=${cell#*=}
    done
    echo "$count"
    local image row column
    for ((image = 0; image <= count; image++)); do
        for ((row = 0; row < 8; row++)); do
            for ((column = 0; column < 8; column++)); do
                echo "${cells[$image,$row,$column]:-0}"
            done
        done
    done
}

# write_scene FORM FILE COUNT [CELL...]: a scene file in one of the forms a reader meets:
#   lines       as the editor saves it: " v " and CR LF for every value
#   one-line    every value on one line, separated by commas
#   rows        eight values a line, separated by commas with blanks around them
write_scene() {
    local form=$1 file=$2
    shift 2
    case $form in
    lines) scene_values "$@" | awk '{ printf " %d \r\n", $1 }' >"$file" ;;
    one-line) scene_values "$@" | paste -sd, >"$file" ;;
    rows) scene_values "$@" | paste -d, - - - - - - - - | sed 's/,/ , /g' >"$file" ;;
    esac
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

# expect_object FILE [LINE...]: FILE holds exactly these lines, each ended by CR LF.
expect_object() {
    local file=$1
    shift
    [[ -f $file ]] || fail "$file was not written"
    : >"$work/expected"
    local line
    for line in "$@"; do
        printf '%s\r\n' "$line" >>"$work/expected"
    done
    cmp -s -- "$work/expected" "$file" ||
        fail "$file differs: $(od -c -- "$file" | head -5)"
}

# expect_error_line REGEX: standard error has a line matching it.
expect_error_line() {
    grep -Eq "$1" "$work/stderr" || fail "no error line matching '$1'"
}

# The directory's listing, temporary files included, to show that nothing else was left.
listing() {
    ls -A | sort | tr '\n' ' '
}

expect_listing() {
    [[ $(listing) == "$1" ]] || fail "directory holds '$(listing)', expected '$1'"
}

stamp() {
    stat -c '%Y %s' -- "$1"
}

case_converts_beside() {
    mkdir my.scenes
    # Sign position: a blank before a value that is not negative, a minus before one that is.
    write_scene lines vague.scn 2 1,1,0=1 2,6,5=1 2,3,0=-1
    # Rows 0 and 7, columns 6 and 7 and slot 0 are in the file but in no value.
    write_scene lines sans_extension 1 1,3,0=1 1,3,1=1 1,3,2=1 1,3,3=1 1,3,4=1 1,3,5=1 \
        1,0,0=1 1,7,3=1 1,2,6=1 1,4,7=1 0,1,0=1
    # A hand-made value of 2 counts twice its weight.
    write_scene lines my.scenes/vague.v2.SCN 3 2,1,5=2 3,6,0=1
    write_scene lines .hidden 0
    printf ' -1 \r\n' >negative.scn
    write_scene lines -dash.scn 1 1,1,1=1
    # Named in lower case, found in capitals: the object file takes the name as given.
    write_scene lines CAPS.SCN 1 1,6,4=1

    local inputs=(vague.scn sans_extension my.scenes/vague.v2.SCN .hidden negative.scn caps.scn
                  -- -dash.scn)
    run "${inputs[@]}"
    expect_status 0 "${inputs[*]}"
    expect_no_stderr
    [[ ! -s $work/stdout ]] || fail "unexpected standard output"

    expect_object vague.txt "LDATA  32, 0, 0, 0, 0, 0" "LDATA  0, 0,-32, 0, 0, 1"
    expect_object sans_extension.txt "LDATA  0, 0, 63, 0, 0, 0"
    expect_object my.scenes/vague.v2.txt \
        "LDATA  0, 0, 0, 0, 0, 0" "LDATA  2, 0, 0, 0, 0, 0" "LDATA  0, 0, 0, 0, 0, 32"
    expect_object .hidden.txt
    expect_object negative.txt
    expect_object -dash.txt "LDATA  16, 0, 0, 0, 0, 0"
    expect_object caps.txt "LDATA  0, 0, 0, 0, 0, 2"
    expect_listing "-dash.scn -dash.txt .hidden .hidden.txt CAPS.SCN caps.txt my.scenes negative.scn negative.txt sans_extension sans_extension.txt vague.scn vague.txt "

    # Converting again replaces each object file whole; it never grows.
    run vague.scn
    expect_status 0 vague.scn
    expect_object vague.txt "LDATA  32, 0, 0, 0, 0, 0" "LDATA  0, 0,-32, 0, 0, 1"
}

case_comma_form() {
    local lit=("1,1,0=1" "1,2,1=1" "1,6,5=1" "2,4,2=1" "2,4,3=1" "2,5,0=1")
    local form
    for form in lines one-line rows; do
        write_scene "$form" "$form.scn" 2 "${lit[@]}"
        run "$form.scn"
        expect_status 0 "$form.scn"
        expect_no_stderr
        expect_object "$form.txt" "LDATA  32, 16, 0, 0, 0, 1" "LDATA  0, 0, 0, 12, 32, 0"
    done
}

case_bad_among_good() {
    write_scene lines good1.scn 1 1,1,0=1
    write_scene lines good2.scn 1 1,6,5=1
    # A value that is not an integer, on line 10; its old object file must survive.
    write_scene lines bad.scn 1
    sed -i '10s/.*/ x \r/' bad.scn
    printf 'old object\r\n' >bad.txt
    touch -d '2001-02-03 04:05:06' bad.txt
    local before
    before=$(stamp bad.txt)
    # A file that ends before its last value, a count beyond the store's 100 images, and a
    # cell whose row value does not fit in 16 bits.
    write_scene lines short.scn 2
    sed -i '100,$d' short.scn
    write_scene lines big.scn 101
    write_scene lines overflow.scn 1 1,2,0=2000

    local inputs=(good1.scn bad.scn short.scn missing.scn big.scn overflow.scn good2.scn)
    run "${inputs[@]}"
    expect_status 1 "${inputs[*]}"
    [[ ! -s $work/stdout ]] || fail "unexpected standard output"

    expect_object good1.txt "LDATA  32, 0, 0, 0, 0, 0"
    expect_object good2.txt "LDATA  0, 0, 0, 0, 0, 1"
    [[ $(cat bad.txt) == $'old object\r' && $(stamp bad.txt) == "$before" ]] ||
        fail "bad.txt was touched"
    expect_listing "bad.scn bad.txt big.scn good1.scn good1.txt good2.scn good2.txt overflow.scn short.scn "

    expect_error_line '^motifs-export: bad\.scn:10: .'
    expect_error_line '^motifs-export: short\.scn(:[0-9]+)?: .'
    expect_error_line '^motifs-export: big\.scn(:[0-9]+)?: .'
    expect_error_line '^motifs-export: missing\.scn: [^ ]'
    expect_error_line '^motifs-export: overflow\.scn:82: image 1, row 2: '
    [[ $(wc -l <"$work/stderr") -eq 5 ]] || fail "expected one error line per bad input"
}

case_standard_output() {
    write_scene lines vague.scn 2 1,1,0=1 2,1,1=1
    run -o - vague.scn
    expect_status 0 "-o - vague.scn"
    expect_no_stderr
    expect_object "$work/stdout" "LDATA  32, 0, 0, 0, 0, 0" "LDATA  16, 0, 0, 0, 0, 0"
    expect_listing "vague.scn "

    # A bad scene writes nothing at all to standard output.
    write_scene lines short.scn 1
    sed -i '50,$d' short.scn
    run --output=- short.scn
    expect_status 1 "--output=- short.scn"
    [[ ! -s $work/stdout ]] || fail "a bad scene wrote to standard output"

    # Output that cannot be written is an error, not a silent success.
    local status_now=0
    "$program" -o - vague.scn >/dev/full 2>"$work/stderr" || status_now=$?
    status=$status_now
    expect_status 1 "-o - vague.scn >/dev/full"
    expect_error_line '^motifs-export: standard output: .'
}

case_output_file() {
    write_scene lines vague.scn 1 1,1,0=1
    mkdir out
    # A longer file already there is replaced whole, not overwritten in part.
    printf 'LDATA  1, 1, 1, 1, 1, 1\r\n%.0s' {1..20} >out/a

    local entry arguments
    for entry in "-o out/a vague.scn|out/a" "vague.scn -o out/b|out/b" \
        "--output out/c vague.scn|out/c" "--output=out/d vague.scn|out/d" \
        "-oout/e vague.scn|out/e"; do
        arguments=${entry%|*}
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 0 "$arguments"
        expect_no_stderr
        expect_object "${entry#*|}" "LDATA  32, 0, 0, 0, 0, 0"
    done
    # Only the named files: nothing beside the scene, no temporary file left.
    expect_listing "out vague.scn "
    [[ $(cd out && listing) == "a b c d e " ]] || fail "out/ holds $(cd out && listing)"

    # A directory that does not exist: the message names the output, not the scene.
    run -o nowhere/vague.txt vague.scn
    expect_status 1 "-o nowhere/vague.txt vague.scn"
    expect_error_line '^motifs-export: nowhere/vague\.txt: .'
}

case_refuses_own_scene() {
    # A scene named *.txt would otherwise be replaced by its own object file, and so would
    # one that -o names directly or through a link.
    write_scene lines vague.txt 1 1,1,0=1
    ln -s vague.txt link.txt
    local before
    before=$(md5sum vague.txt)
    local arguments
    for arguments in "vague.txt" "-o vague.txt vague.txt" "-o link.txt vague.txt" \
        "-o vague.txt link.txt"; do
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 1 "$arguments"
        expect_error_line '^motifs-export: (vague|link)\.txt: .'
        [[ $(md5sum vague.txt) == "$before" && -L link.txt ]] ||
            fail "the scene was replaced by: $arguments"
    done
}

case_wrong_command_line() {
    write_scene lines vague.scn 1
    write_scene lines autre.scn 1
    local -a cases=(
        ""
        "-o"
        "vague.scn -o"
        "-x vague.scn"
        "--bogus vague.scn"
        "--help=yes"
        "-o out.txt vague.scn autre.scn"
        "-o a.txt -o b.txt vague.scn"
        "-"
    )
    local arguments
    for arguments in "${cases[@]}"; do
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 2 "'$arguments'"
        expect_error_line '^motifs-export: .'
        expect_error_line "^Usage: motifs-export "
        [[ ! -s $work/stdout ]] || fail "standard output for '$arguments'"
        expect_listing "autre.scn vague.scn "
    done
}

case_help_and_version() {
    write_scene lines vague.scn 1
    local arguments
    # --help and --version act at once, before any scene is converted.
    for arguments in "--help" "vague.scn --help" "--help --bogus"; do
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 0 "$arguments"
        expect_no_stderr
        head -1 "$work/stdout" | grep -q '^Usage: motifs-export ' || fail "no usage line"
        grep -q -- '--output=FILE' "$work/stdout" || fail "help lacks --output"
    done
    run --version vague.scn
    expect_status 0 --version
    expect_no_stderr
    [[ $(head -1 "$work/stdout") == "motifs-export (motifs) $version" ]] ||
        fail "version line: $(head -1 "$work/stdout")"
    expect_listing "vague.scn "
}

"case_${case_name}"
