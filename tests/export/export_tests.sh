#!/usr/bin/env bash
# motifs-export run as a process, one case per ctest test.
# Usage: export_tests.sh CASE PROGRAM VERSION
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
schema=$top/export/motifs-export.schema.json
export LC_ALL=C # the order of listings and the language of messages

case_name=$1
program=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scenes"
cd "$work/scenes"

source "$top/tests/export/program_test_support.sh"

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

# write_full_scene FILE: a scene of 100 images, every cell of the grid of image 100 lit.
write_full_scene() {
    local cells=() row column
    for ((row = 1; row <= 6; row++)); do
        for ((column = 0; column < 6; column++)); do
            cells+=("100,$row,$column=1")
        done
    done
    write_scene lines "$1" 100 "${cells[@]}"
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

    # A row value that leaves 16 bits names the line its cell stands on, whatever the form:
    # the cell of image 1, row 2, column 0 is the 82nd value.
    local entry
    for entry in "lines|82" "one-line|1" "rows|11"; do
        form=${entry%|*}
        write_scene "$form" overflow.scn 1 1,2,0=2000
        run overflow.scn
        expect_status 1 "overflow.scn in the form $form"
        expect_error_line "^motifs-export: overflow\\.scn:${entry#*|}: image 1, row 2: "
    done
}

case_few_descriptors() {
    # A process that may open few files still converts every scene: its batches are smaller.
    write_scene lines s0.scn 1 1,1,0=1
    local i
    for ((i = 1; i < 60; i++)); do
        cp s0.scn "s$i.scn"
    done
    # Rewritten in place, as it has a second name: one more file to open as it commits.
    printf 'old object\r\n' >s0.txt
    ln s0.txt other-name.txt
    local status_now=0
    (ulimit -n 24 && exec "$program" s*.scn) >"$work/stdout" 2>"$work/stderr" || status_now=$?
    status=$status_now
    expect_status 0 "60 scenes with 24 descriptors"
    expect_no_stderr
    for ((i = 0; i < 60; i++)); do
        expect_object "s$i.txt" "LDATA  32, 0, 0, 0, 0, 0"
    done
    cmp -s s0.txt other-name.txt || fail "the second name parted from the object file"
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

case_refuses_own_scene_as_found() {
    # The guard compares files, not names: the scene found in another letter case, and standard
    # output appending to the scene.
    write_scene lines VAGUE.SCN 1 1,1,0=1
    local before
    before=$(md5sum VAGUE.SCN)
    run -o VAGUE.SCN vague.scn
    expect_status 1 "-o VAGUE.SCN vague.scn"
    expect_error_line '^motifs-export: (\./)?VAGUE\.SCN: the object file "VAGUE\.SCN" would replace the scene file$'
    [[ $(md5sum VAGUE.SCN) == "$before" ]] || fail "-o VAGUE.SCN replaced the scene"

    local output status_now
    for output in - /dev/stdout; do
        status_now=0
        "$program" -o "$output" VAGUE.SCN >>VAGUE.SCN 2>"$work/stderr" || status_now=$?
        status=$status_now
        expect_status 1 "-o $output VAGUE.SCN >>VAGUE.SCN"
        expect_error_line '^motifs-export: VAGUE\.SCN: the object file .* would replace the scene file$'
        [[ $(md5sum VAGUE.SCN) == "$before" ]] || fail "-o $output appended to the scene"
    done
    expect_listing "VAGUE.SCN "
}

case_descriptor_output() {
    # A path naming a descriptor already open is written through it, as -o - is: the file the
    # shell appends to keeps what it held, and nothing takes the path's place.
    write_scene lines vague.scn 1 1,1,0=1
    ln -s /dev/stdout link.txt
    printf 'kept\nLDATA  32, 0, 0, 0, 0, 0\r\n' >"$work/expected"
    local entry output descriptor status_now
    for entry in /dev/stdout:1 /dev/fd/1:1 /proc/self/fd/1:1 link.txt:1 /dev/../dev/stdout:1 \
        /dev/stderr:2 /dev/fd/2:2 /dev/fd/5:5 /proc/self/fd/5:5; do
        output=${entry%:*}
        descriptor=${entry##*:}
        printf 'kept\n' >"$work/appended"
        : >"$work/stderr"
        status_now=0
        case $descriptor in
        1) "$program" -o "$output" vague.scn >>"$work/appended" 2>"$work/stderr" || status_now=$? ;;
        2) "$program" -o "$output" vague.scn 2>>"$work/appended" || status_now=$? ;;
        5) "$program" -o "$output" vague.scn 5>>"$work/appended" 2>"$work/stderr" || status_now=$? ;;
        esac
        status=$status_now
        expect_status 0 "-o $output with descriptor $descriptor appending"
        cmp -s -- "$work/expected" "$work/appended" ||
            fail "-o $output: the appended file holds $(od -c -- "$work/appended" | head -3)"
        expect_listing "link.txt vague.scn "
        [[ -L link.txt ]] || fail "-o $output replaced the link"
    done

    # A descriptor that is not open is an error, and still no file takes its name.
    run -o /dev/fd/7 vague.scn
    expect_status 1 "-o /dev/fd/7 vague.scn"
    expect_error_line '^motifs-export: /dev/fd/7: Bad file descriptor$'
    expect_listing "link.txt vague.scn "
}

case_same_object_file_twice() {
    # Two scenes of one run bound for the same object file: the second is an error, whether the
    # names are the same or lead to the same file another way. The first keeps its file.
    write_scene lines v.scn 1 1,1,0=1
    write_scene lines v.bak 1 1,6,5=1
    mkdir sub
    ln -s sub again
    write_scene lines sub/w.scn 1 1,2,0=1
    run v.scn v.bak sub/w.scn again/w.scn v.scn
    expect_status 1 "v.scn v.bak sub/w.scn again/w.scn v.scn"
    expect_object v.txt "LDATA  32, 0, 0, 0, 0, 0"
    expect_object sub/w.txt "LDATA  0, 32, 0, 0, 0, 0"
    expect_error_line '^motifs-export: v\.bak: its object file "v\.txt" is that of "v\.scn", written before in this run$'
    expect_error_line '^motifs-export: again/w\.scn: its object file "again/w\.txt" is that of "sub/w\.scn", '
    expect_error_line '^motifs-export: v\.scn: its object file "v\.txt" is that of "v\.scn", '
    [[ $(wc -l <"$work/stderr") -eq 3 ]] || fail "expected one error line per scene refused"

    # A run of its own replaces the file as usual.
    run v.bak
    expect_status 0 v.bak
    expect_object v.txt "LDATA  0, 0, 0, 0, 0, 1"
}

case_standard_input_scene() {
    write_scene lines vague.scn 1 1,1,0=1
    local scene status_now
    # From a pipe and from a file, by "-" or by a descriptor's name, with -o.
    for scene in - /dev/stdin /dev/fd/0 /proc/self/fd/0; do
        status_now=0
        cat vague.scn | "$program" -o - "$scene" >"$work/stdout" 2>"$work/stderr" || status_now=$?
        status=$status_now
        expect_status 0 "-o - $scene from a pipe"
        expect_object "$work/stdout" "LDATA  32, 0, 0, 0, 0, 0"
        rm -f out.txt
        status_now=0
        "$program" -o out.txt "$scene" <vague.scn >"$work/stdout" 2>"$work/stderr" || status_now=$?
        status=$status_now
        expect_status 0 "-o out.txt $scene from a file"
        expect_object out.txt "LDATA  32, 0, 0, 0, 0, 0"
    done
    rm out.txt

    # Pipes that the calling program made non-blocking: the read waits for the scene, and the
    # write for a reader, instead of failing with "Resource temporarily unavailable".
    write_scene lines big.scn 100
    "$program" -f gif --scale 64 -o big.gif big.scn || fail "the GIF of big.scn was not written"
    python3 - "$program" big.scn big.gif <<'PYTHON' || fail "non-blocking pipes were refused"
import os, subprocess, sys, time
program, scene, expected = sys.argv[1:]
scene_in, scene_out = os.pipe()
picture_in, picture_out = os.pipe()
os.set_blocking(scene_in, False)
os.set_blocking(picture_out, False)
run = subprocess.Popen([program, "-f", "gif", "--scale", "64", "-o", "-", "-"],
                       stdin=scene_in, stdout=picture_out)
os.close(scene_in)
os.close(picture_out)
time.sleep(0.2)  # nothing to read yet
with open(scene, "rb") as file:
    os.write(scene_out, file.read())
os.close(scene_out)
time.sleep(0.2)  # the picture fills the pipe before anything reads it
with os.fdopen(picture_in, "rb") as pipe:
    picture = pipe.read()
with open(expected, "rb") as file:
    sys.exit(run.wait() != 0 or picture != file.read())
PYTHON
    rm big.scn big.gif

    # A bad scene there is named for where it came from.
    status_now=0
    printf ' 1 \r\n x' | "$program" -o - - >"$work/stdout" 2>"$work/stderr" || status_now=$?
    status=$status_now
    expect_status 1 "-o - - from a bad pipe"
    expect_error_line '^motifs-export: standard input:2: "x" is not an integer$'

    # Without -o no file stands beside the scene: refused, and nothing is made under /dev.
    local -A existed=()
    for scene in /dev/stdin.txt /dev/fd/0.txt; do
        if [[ -e $scene ]]; then
            existed[$scene]=1
        fi
    done
    for scene in - /dev/stdin /dev/fd/0; do
        status_now=0
        "$program" "$scene" <vague.scn >"$work/stdout" 2>"$work/stderr" || status_now=$?
        status=$status_now
        expect_status 2 "$scene without -o"
        expect_error_line '^motifs-export: a scene read from standard input needs -o$'
        expect_listing "vague.scn "
    done
    for scene in /dev/stdin.txt /dev/fd/0.txt; do
        [[ -n ${existed[$scene]:-} || ! -e $scene ]] || fail "$scene was made"
    done
}

case_not_a_regular_file() {
    # A named pipe would wait for a writer for ever; devices and directories are no scenes.
    mkfifo p.scn
    mkdir d.scn
    local status_now=0
    timeout 20 "$program" p.scn d.scn /dev/null /dev/zero >"$work/stdout" 2>"$work/stderr" ||
        status_now=$?
    status=$status_now
    [[ $status -ne 124 ]] || fail "motifs-export waited on the named pipe"
    expect_status 1 "p.scn d.scn /dev/null /dev/zero"
    expect_error_line '^motifs-export: p\.scn: not a regular file$'
    expect_error_line '^motifs-export: d\.scn: Is a directory$'
    expect_error_line '^motifs-export: /dev/null: not a regular file$'
    expect_error_line '^motifs-export: /dev/zero: not a regular file$'
    expect_listing "d.scn p.scn "
}

case_quoted_names() {
    # A name holding a line end or an escape sequence cannot forge a message: it is quoted
    # the way GNU tools quote it, each error on one line.
    run $'new\nmotifs-export: all is well.scn' $'\e[2Jclear.scn'
    expect_status 1 "names with a line end and an escape sequence"
    cat >"$work/expected" <<'EOF'
motifs-export: 'new'$'\n''motifs-export: all is well.scn': file not found
motifs-export: ''$'\033''[2Jclear.scn': file not found
EOF
    cmp -s "$work/expected" "$work/stderr" || fail "the names are not quoted"

    # Nor can an option's value.
    write_scene lines vague.scn 1
    local wrong_value
    for wrong_value in "--format=c"$'\n'"x" "--name=a"$'\n'"b" "--scale=1"$'\n'"2"; do
        case $wrong_value in
        --name=*) run -f c "$wrong_value" vague.scn ;;
        --scale=*) run -f png "$wrong_value" vague.scn ;;
        *) run "$wrong_value" vague.scn ;;
        esac
        expect_status 2 "$wrong_value"
        [[ $(head -n 1 "$work/stderr") == *"'\$'\\n''"* ]] ||
            fail "the value is not quoted: $(head -n 1 "$work/stderr")"
    done
}

case_wrong_command_line() {
    write_scene lines vague.scn 1
    write_scene lines autre.scn 1
    # What the program does with a wrong command line, once for each way of finding it wrong:
    # getopt's own message, ours, and ours after the scenes are known. Each case's exact text is
    # in command_line_tests.cpp.
    local -a cases=(
        ""
        "--bogus vague.scn"
        "-o a.txt -o b.txt vague.scn"
        "-"
        "-f gif --interval 2001 vague.scn"
        "-o out.txt vague.scn autre.scn"
        # The whole line is judged before --help or --version answers.
        "--version --bogus"
        "--help vague.scn --bogus"
        "--version -f bogus"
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
    # --help answers before any scene is converted, and before --version asked after it.
    for arguments in "--help" "vague.scn --help" "--help --version"; do
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 0 "$arguments"
        expect_no_stderr
        head -1 "$work/stdout" | grep -q '^Usage: motifs-export ' || fail "no usage line"
        grep -q -- '--output=FILE' "$work/stdout" || fail "help lacks --output"
        # Every format, with an example of its own.
        grep -Eq '^  ldata .* motifs-export vague\.scn$' "$work/stdout" || fail "help lacks ldata"
        local format
        for format in c hex json png gif; do
            grep -Eq "^  $format .* motifs-export -f $format .*vague\.scn\$" "$work/stdout" ||
                fail "help lacks an example of $format"
        done
    done
    run --version vague.scn
    expect_status 0 --version
    expect_no_stderr
    [[ $(head -1 "$work/stdout") == "motifs-export (motifs) $version" ]] ||
        fail "version line: $(head -1 "$work/stdout")"
    # Then the copyright and the licence, as GNU's standards ask.
    [[ $(sed -n 2p "$work/stdout") == "Copyright (C) "* && $(sed -n 3p "$work/stdout") == "License MIT"* ]] ||
        fail "no copyright and licence: $(cat "$work/stdout")"
    expect_listing "vague.scn "
}

# expect_magic FILE BYTES: FILE starts with these bytes (given as printf does).
expect_magic() {
    local expected
    expected=$(printf "$2" | od -An -tx1)
    [[ $(head -c "$(printf "$2" | wc -c)" -- "$1" | od -An -tx1) == "$expected" ]] ||
        fail "$1 does not start as expected: $(head -c 16 -- "$1" | od -c)"
}

case_formats_beside() {
    write_scene lines vague.scn 2 1,1,0=1 2,6,5=1
    write_scene lines sans_extension 1 1,3,3=1
    # Each spelling of the option, each format's extension.
    local entry arguments
    for entry in "-f c|vague.h" "--format hex|vague.hex" "--format=json|vague.json" \
        "-fpng|vague.png" "-f gif|vague.gif" "-f ldata|vague.txt"; do
        arguments="${entry%|*} vague.scn sans_extension"
        # shellcheck disable=SC2086 # the words are the arguments
        run $arguments
        expect_status 0 "$arguments"
        expect_no_stderr
        [[ ! -s $work/stdout ]] || fail "unexpected standard output for $arguments"
        [[ -f ${entry#*|} && -f sans_extension.${entry##*.} ]] ||
            fail "$arguments wrote $(listing)"
    done
    expect_listing "sans_extension sans_extension.gif sans_extension.h sans_extension.hex sans_extension.json sans_extension.png sans_extension.txt vague.gif vague.h vague.hex vague.json vague.png vague.scn vague.txt "
    expect_object vague.txt "LDATA  32, 0, 0, 0, 0, 0" "LDATA  0, 0, 0, 0, 0, 1"
    [[ $(cat vague.hex) == $'20 00 00 00 00 00\n00 00 00 00 00 01' ]] ||
        fail "vague.hex: $(od -c vague.hex)"
    grep -q '^static const uint8_t vague\[VAGUE_COUNT\]\[6\]$' vague.h || fail "vague.h: array"
    grep -q '"images": \[' vague.json || fail "vague.json: $(cat vague.json)"
    expect_magic vague.png '\x89PNG\r\n\x1a\n'
    expect_magic vague.gif 'GIF89a'

    # Standard output carries the same bytes as the file.
    local format extension
    for format in ldata c hex json png gif; do
        case $format in
        ldata) extension=txt ;; c) extension=h ;; *) extension=$format ;;
        esac
        run -f "$format" -o - vague.scn
        expect_status 0 "-f $format -o - vague.scn"
        expect_no_stderr
        cmp -s "$work/stdout" "vague.$extension" || fail "-f $format -o - differs from the file"
    done

    # -o names the file whatever the format.
    run -f gif -o out.picture vague.scn
    expect_status 0 "-f gif -o out.picture vague.scn"
    cmp -s out.picture vague.gif || fail "out.picture is not the GIF"
}

case_formats_refuse() {
    write_scene lines good.scn 1 1,1,0=1
    # A cell of 2 at image 1, row 2, column 3: line 2 + 64 + 16 + 3 = 85.
    write_scene lines two.scn 1 1,2,3=2
    write_scene lines overflow.scn 1 1,2,0=2000
    local format extension
    for format in c hex json; do
        extension=$format
        [[ $format != c ]] || extension=h
        # The old output of a refused scene stays as it was.
        printf 'old\n' >"two.$extension"
        run -f "$format" good.scn two.scn overflow.scn
        expect_status 1 "-f $format good.scn two.scn overflow.scn"
        expect_error_line "^motifs-export: two\.scn:85: image 1, row 2, column 3: the cell holds 2, "
        expect_error_line '^motifs-export: overflow\.scn:82: image 1, row 2: '
        [[ $(wc -l <"$work/stderr") -eq 2 ]] || fail "expected two error lines for $format"
        [[ $(cat "two.$extension") == old ]] || fail "two.$extension was touched"
    done
    [[ -f good.h && -f good.hex && -f good.json ]] || fail "the good scene was not converted"
    # The pictures draw the 2 dark, as the window does; the overflow every format refuses.
    for format in ldata png gif; do
        run -f "$format" two.scn overflow.scn
        expect_status 1 "-f $format two.scn overflow.scn"
        expect_error_line '^motifs-export: overflow\.scn:82: image 1, row 2: '
        [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "expected one error line for $format"
    done
    expect_listing "good.h good.hex good.json good.scn overflow.scn two.gif two.h two.hex two.json two.png two.scn two.txt "
}

# The header compiles as C99 and C++11 with every warning an error, links into two units of one
# program, and holds the values; where __AVR__ is defined its array goes to flash.
case_c_compiles() {
    write_scene lines my-wave.scn 3 1,1,0=1 1,6,5=1 2,3,2=1 2,3,3=1 3,1,0=1 3,1,1=1 3,1,2=1 \
        3,1,3=1 3,1,4=1 3,1,5=1
    run -f c --interval 250 my-wave.scn
    expect_status 0 "-f c --interval 250 my-wave.scn"
    run -f c --name Pulse -o pulse.h my-wave.scn
    expect_status 0 "-f c --name Pulse -o pulse.h my-wave.scn"
    cat >program.c <<'PROGRAM'
#include <stdio.h>
#include "my-wave.h"
#include "my-wave.h"
#include "pulse.h"

int first_row(int image);

int main(void) {
    int image, row;
    printf("%d %d %d\n", MY_WAVE_COUNT, MY_WAVE_INTERVAL_MS, PULSE_INTERVAL_MS);
    for (image = 0; image < MY_WAVE_COUNT; ++image) {
        for (row = 0; row < 6; ++row) {
            printf(row == 0 ? "%d" : " %d", my_wave[image][row]);
        }
        printf(" | %d %d\n", first_row(image), Pulse[image][0]);
    }
    return (int)(sizeof my_wave / sizeof my_wave[0]) == MY_WAVE_COUNT ? 0 : 1;
}
PROGRAM
    cat >other.c <<'PROGRAM'
#include "my-wave.h"

int first_row(int image);

int first_row(int image) {
    return my_wave_row((uint16_t)image, 0);
}
PROGRAM
    cp program.c program.cpp
    cp other.c other.cpp
    local expected=$'3 250 500\n32 0 0 0 0 1 | 32 32\n0 0 12 0 0 0 | 0 0\n63 0 0 0 0 0 | 63 63'
    gcc -std=c99 -Wall -Wextra -Wpedantic -Werror -o program-c program.c other.c 2>"$work/stderr" ||
        fail "gcc -std=c99 refused the header"
    [[ $(./program-c) == "$expected" ]] || fail "the C program printed: $(./program-c)"
    g++ -std=c++11 -Wall -Wextra -Wpedantic -Werror -o program-cpp program.cpp other.cpp \
        2>"$work/stderr" || fail "g++ -std=c++11 refused the header"
    [[ $(./program-cpp) == "$expected" ]] || fail "the C++ program printed: $(./program-cpp)"

    # An AVR toolchain's pgmspace.h puts PROGMEM data into its own section; a stand-in does the
    # same here, and without __AVR__ the header needs no such file.
    mkdir -p avr-include/avr
    printf '%s\n' '#define PROGMEM __attribute__((section(".progmem.data")))' \
        '#define pgm_read_byte(address) (*(const uint8_t*)(address))' >avr-include/avr/pgmspace.h
    gcc -std=c99 -Wall -Wextra -Werror -D__AVR__ -Iavr-include -c -o avr.o other.c \
        2>"$work/stderr" || fail "the header did not compile with __AVR__"
    readelf -S avr.o | grep -q '\.progmem\.data' || fail "no PROGMEM where __AVR__ is defined"
    gcc -std=c99 -c -o host.o other.c 2>"$work/stderr" || fail "the header did not compile"
    ! readelf -S host.o | grep -q '\.progmem' || fail "PROGMEM without __AVR__"
}

# The JSON holds to the committed schema, which in turn refuses what the format never writes.
case_json_schema() {
    local python=/usr/bin/python3 # Debian's, which python3-jsonschema serves
    write_scene lines one.scn 1 1,1,0=1
    write_scene lines none.scn 0
    write_full_scene full.scn
    run -f json one.scn none.scn
    expect_status 0 "-f json one.scn none.scn"
    run -f json --interval 2000 full.scn
    expect_status 0 "-f json --interval 2000 full.scn"
    printf '{"width": 6, "height": 6, "interval_ms": 500, "images": [[64, 0, 0, 0, 0, 0]]}' \
        >bad-value.json
    printf '{"width": 6, "height": 6, "interval_ms": 500, "images": [[1, 0, 0, 0, 0]]}' \
        >five-rows.json
    printf '{"width": 7, "height": 6, "interval_ms": 500, "images": []}' >wide.json
    printf '{"width": 6, "height": 6, "interval_ms": 500}' >no-images.json
    printf '{"width": 6, "height": 6, "interval_ms": 50, "images": []}' >fast.json
    "$python" - "$schema" <<'CHECK' || fail "the schema check failed"
import json, sys
import jsonschema

schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
for name in ["one.json", "none.json", "full.json"]:
    document = json.load(open(name))
    errors = list(validator.iter_errors(document))
    assert not errors, f"{name}: {errors[0].message}"
assert json.load(open("one.json"))["images"] == [[32, 0, 0, 0, 0, 0]]
assert json.load(open("none.json"))["images"] == []
full = json.load(open("full.json"))
assert full["interval_ms"] == 2000 and len(full["images"]) == 100
assert full["images"][99] == [63] * 6 and full["images"][0] == [0] * 6
for name in ["bad-value.json", "five-rows.json", "wide.json", "no-images.json", "fast.json"]:
    assert not validator.is_valid(json.load(open(name))), f"the schema took {name}"
CHECK
}

# The README's animation is what the command it names makes of the scene beside it.
case_readme_gif() {
    run -f gif --interval 200 -o - "$top/docs/vague.scn"
    expect_status 0 "-f gif --interval 200 -o - docs/vague.scn"
    cmp -s "$work/stdout" "$top/docs/vague.gif" ||
        fail "docs/vague.gif is not what the README's command makes; run it again"
}

# An empty name, as a shell passes "", is named in its message as '' rather than left out.
case_empty_names() {
    write_scene lines vague.scn 1
    run ""
    expect_status 1 '""'
    [[ $(cat "$work/stderr") == "motifs-export: '': file not found" ]] ||
        fail "the empty scene name is not shown"
    run -o "" vague.scn
    expect_status 1 '-o "" vague.scn'
    [[ $(cat "$work/stderr") == "motifs-export: '': "* ]] || fail "the empty output name is not shown"
    expect_listing "vague.scn "
}

# Under a file-size limit (ulimit -f) smaller than an object file, the write fails with a
# message instead of SIGXFSZ ending the run halfway: a file renamed over and a file rewritten in
# place (a hard-linked one) both keep their old bytes, and nothing is left beside them.
case_file_size_limit() {
    write_full_scene big.scn
    write_full_scene linked.scn
    printf 'old object\r\n' >big.txt
    printf 'old linked\r\n' >linked.txt
    ln linked.txt second-name.txt
    status=0
    # 1 block of 1024 bytes; the object files need about 3.
    (ulimit -f 1 && exec "$program" big.scn linked.scn) >"$work/stdout" 2>"$work/stderr" ||
        status=$?
    expect_status 1 "big.scn linked.scn under ulimit -f 1"
    expect_error_line '^motifs-export: big\.txt: File too large: .*ulimit -f'
    expect_error_line '^motifs-export: linked\.txt: File too large: .*ulimit -f.*put back'
    [[ $(cat big.txt) == $'old object\r' ]] || fail "big.txt changed"
    [[ $(cat linked.txt) == $'old linked\r' ]] || fail "linked.txt changed"
    cmp -s linked.txt second-name.txt || fail "the second name parted from linked.txt"
    expect_listing "big.scn big.txt linked.scn linked.txt second-name.txt "
    # Standard output under the limit: an error, not a silent end.
    status=0
    (ulimit -f 1 && exec "$program" -o - big.scn) >"$work/big-stdout" 2>"$work/stderr" ||
        status=$?
    expect_status 1 "-o - big.scn under ulimit -f 1"
    expect_error_line '^motifs-export: standard output: File too large'
}

# A closed standard stream is never taken by a file the program opens: an error meant for a
# closed standard error goes nowhere, not into an object file, and output meant for a closed
# standard output or input meant to come from a closed standard input fails as it should.
case_closed_streams() {
    write_scene lines good.scn 1 1,1,0=1
    write_scene lines bad.scn 1
    sed -i '10s/.*/ x \r/' bad.scn
    local status_now stream
    for stream in 0 1 2; do
        rm -f good.txt
        status_now=0
        # A new object file, then a rewrite of it, each followed by a scene in error.
        for round in new rewrite; do
            status_now=0
            case $stream in
            0) "$program" good.scn bad.scn <&- >"$work/stdout" 2>"$work/stderr" || status_now=$? ;;
            1) "$program" good.scn bad.scn >&- 2>"$work/stderr" || status_now=$? ;;
            2) "$program" good.scn bad.scn 2>&- >"$work/stdout" || status_now=$? ;;
            esac
            status=$status_now
            expect_status 1 "good.scn bad.scn, stream $stream closed ($round)"
            expect_object good.txt "LDATA  32, 0, 0, 0, 0, 0"
            expect_listing "bad.scn good.scn good.txt "
            if ((stream != 2)); then
                expect_error_line '^motifs-export: bad\.scn:10: .'
            fi
        done
    done

    # Standard output closed: the object file meant for it is an error, not lost in silence.
    status=0
    "$program" -o - good.scn >&- 2>"$work/stderr" || status=$?
    expect_status 1 "-o - good.scn, standard output closed"
    expect_error_line '^motifs-export: standard output: Bad file descriptor$'
    # Standard input closed: no scene is read from it, and nothing is written.
    status=0
    "$program" -o from-input.txt - <&- >"$work/stdout" 2>"$work/stderr" || status=$?
    expect_status 1 "-o from-input.txt -, standard input closed"
    expect_error_line '^motifs-export: standard input: .'
    expect_listing "bad.scn good.scn good.txt "
}

"case_${case_name}"
