#!/usr/bin/env bash
# The scene type as the desktop's readers of the MIME database tell it: xdg-mime outside a
# desktop (File::MimeInfo's `mimetype --brief --dereference`, which is what it runs), xdg-mime
# under GNOME and `gio info` (both GIO). The MIME file is installed into a scratch data
# directory beside the system's, which brings the other program that claims "*.scn".
#
# Scenes must be ours, the other program's scenes its own, and no other file may change type:
# the files a maker keeps beside scenes, and every file of the system directories below, are
# asked of each reader without our rules and with them, and the answers compared.
# Usage: check_mime_type.sh MIME_XML SCENE...
#   SCENE: scene files the reader accepts (the tests' fixtures), each ours whatever it is named
#   and in whatever form; or with --by-name before them, forms that only their name can tell
#   (several numbers on a line, a byte order mark): ours to GIO, which decides a tie of names by
#   the content's being text.
set -euo pipefail
export LC_ALL=C

xml=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in update-mime-database xdg-mime gio mimetype; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

# Two data homes: one without our type, one with it; the system's directories stay behind both.
export XDG_DATA_DIRS=${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
without=$scratch/without
with=$scratch/with
mkdir -p "$without" "$with/mime/packages"
cp "$xml" "$with/mime/packages/org.motifs.motifs.xml"
update-mime-database "$with/mime" >/dev/null || fail "update-mime-database refused the MIME file"

ours=application/x-motifs-scene
theirs=$(grep -h -o 'application/x-godot-scene' /usr/share/mime/packages/*.xml | head -n 1 || true)
[[ -n $theirs ]] || echo "The system's MIME database has no other *.scn type; checking ours only."

# Each reader's answers for many files at once, one line a file in their order; an answer a
# reader could not give is an empty line.
generic_many() {
    env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u DESKTOP_SESSION mimetype --brief --dereference -- "$@" 2>/dev/null
}
gio_many() {
    # gio prints a block for each file it can read, from its "uri:" line on; a file it cannot
    # read has no block at all, so each file's answer is found by its own uri.
    gio info -a standard::content-type -- "$@" 2>/dev/null |
        awk '/^uri: /{ if (seen) print type; seen = 1; type = "" }
             /^  standard::content-type: /{ type = $2 }
             END { if (seen) print type }'
}
# answers READER DATA_HOME LIST OUTPUT: the reader's answers for the files named in LIST (one a
# line), in batches, written one a line to OUTPUT.
answers() {
    local reader=$1 home=$2 list=$3 output=$4
    # shellcheck disable=SC2016 # "$0" and "$@" are the inner shell's
    XDG_DATA_HOME=$home xargs -d '\n' -n 500 bash -c "$(declare -f generic_many gio_many)"'
        "$0" "$@"' "$reader" <"$list" >"$output"
    (($(wc -l <"$output") == $(wc -l <"$list"))) ||
        fail "$reader answered $(wc -l <"$output") of $(wc -l <"$list") files"
}

# One file through the commands themselves, as a file manager or a user would ask.
xdg_generic() {
    env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u DESKTOP_SESSION xdg-mime query filetype "$1"
}
xdg_gnome() { XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }
gio_one() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

# expect FILE TYPE READER...: each reader, with our rules, says FILE is TYPE.
expect() {
    local file=$1 expected=$2 reader answer
    shift 2
    for reader in "$@"; do
        answer=$(XDG_DATA_HOME=$with "$reader" "$file")
        [[ $answer == "$expected" ]] ||
            fail "$reader says ${file#"$scratch/"} is '$answer', not $expected"
    done
}
all_readers=(xdg_generic xdg_gnome gio_one)

# Scenes. As motifs writes them, under the names a user gives them, the extension left out too.
files=$scratch/files
mkdir "$files"
for ((line = 1; line <= 129; line++)); do
    printf ' %d \r\n' $((line == 1 || line == 74))
done >"$files/vague.scn"
cp "$files/vague.scn" "$files/VAGUE.SCN"
cp "$files/vague.scn" "$files/vague"
{
    printf ' 100 \r\n'
    for ((line = 0; line < 64 * 101; line++)); do printf ' 0 \r\n'; done
} >"$files/hundred.scn"
# Typed by hand: bare numbers a line, with any line end, or a negative count.
printf '12\r\n1\r\n0\r\n0\r\n1\r\n' >"$files/bare.scn"
printf '3\n0\n1\n1\n0\n' >"$files/unix.scn"
printf '3\r0\r1\r1\r0\r' >"$files/mac.scn"
printf ' 7 \n 0 \n 1 \n 1 \n 0 \n' >"$files/blanks.scn"
printf -- '-1 \r\n' >"$files/negative.scn"
for file in vague.scn VAGUE.SCN vague hundred.scn bare.scn unix.scn mac.scn blanks.scn negative.scn; do
    expect "$files/$file" "$ours" "${all_readers[@]}"
done
# Several numbers on a line: only the name can tell, and GIO lets it.
printf '1\n0 0 0\n' >"$files/typed.scn"
expect "$files/typed.scn" "$ours" xdg_gnome gio_one
by_name=no
for scene in "$@"; do
    if [[ $scene == --by-name ]]; then
        by_name=yes
        continue
    fi
    # A copy under a name of the tests' own, so that the fixture's name is not what decides.
    cp "$scene" "$files/fixture.scn"
    if [[ $by_name == yes ]]; then
        expect "$files/fixture.scn" "$ours" xdg_gnome gio_one
    else
        expect "$files/fixture.scn" "$ours" "${all_readers[@]}"
        cp "$scene" "$files/fixture"
        expect "$files/fixture" "$ours" "${all_readers[@]}"
    fi
done

# The other program's scenes, as text and as its binary resource, stay its own.
if [[ -n $theirs ]]; then
    printf '[gd_scene load_steps=2 format=3]\n\n[node name="Root" type="Node2D"]\n' \
        >"$files/level.scn"
    printf 'RSRC\0\0\0\0\3\0\0\0binary' >"$files/packed.scn"
    for file in level.scn packed.scn; do
        expect "$files/$file" "$theirs" "${all_readers[@]}"
    done
fi

# What a maker keeps beside scenes, beginning with a digit or "<", and the shortest texts: not
# one of them may change type.
beside=$scratch/beside
mkdir "$beside"
printf ':100000000C9434000C9446000C9446000C944600B8\r\n:00000001FF\r\n' >"$beside/wave.hex"
printf ':10000000\n' >"$beside/wave"
printf '0 \r\n1 \r\n' >"$beside/rows.txt"
printf '1\r\n2\r\n3\r\n' >"$beside/list.txt"
# Digits one a line, of which the third is neither 0 nor 1, as no scene's is.
printf '3\n1\n4\n1\n5\n9\n' >"$beside/digits.txt"
# A scene's lines, but after a line of text: a scene begins with its count.
printf 'cells\r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n' >"$beside/cells.log"
printf '3\n0 apples\n' >"$beside/fruit"
printf '12.5\n' >"$beside/version"
printf -- '-5 dB\n' >"$beside/gain.txt"
printf '6 x 6 LEDs\n' >"$beside/notes.txt"
printf '1. Wire the rows\n2. Flash\n' >"$beside/steps.md"
printf '// 6 x 6\nvoid setup() {}\nvoid loop() {}\n' >"$beside/wave.ino"
printf '0x3f, 0x21\n' >"$beside/rows.h"
printf '0;\n' >"$beside/zero.c"
printf '1,0,0,1\r\n0,1,1,0\r\n' >"$beside/cells.csv"
printf '1\r\n0\r\n' >"$beside/counts.csv"
printf '2026-12-22 12:00:00 start\n' >"$beside/run.log"
printf '[1, 0, 1]\n' >"$beside/cells.json"
printf '0\n' >"$beside/zero.json"
printf '<!DOCTYPE html>\n<html><body>6 x 6</body></html>\n' >"$beside/index.html"
printf '<html>\n' >"$beside/bare.html"
printf '<?xml version="1.0"?>\n<rows/>\n' >"$beside/rows.xml"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6"/>\n' >"$beside/grid.svg"
printf '42\n' >"$beside/answer"
printf '42\n' >"$beside/answer.txt"
: >"$beside/empty"
: >"$beside/empty.txt"

# The system's own files: every regular file that can be read, as they are on this machine
# (but for names with a line end or a backslash, which the readers' answers would not show).
list=$scratch/list
{
    find "$beside" -type f -print0
    find /usr/share/doc /usr/share/mime /usr/share/X11 /etc -type f -readable -print0 2>/dev/null
} | { grep -zvP '[\n\\\\]' || true; } | sort -z | tr '\0' '\n' >"$list"
total=$(wc -l <"$list")
((total > 5000)) || echo "Only $total files to ask about on this machine."

changed=$scratch/changed
: >"$changed"
declare -A reader_name=([generic_many]="xdg-mime outside a desktop" [gio_many]="gio")
for reader in generic_many gio_many; do
    answers "$reader" "$without" "$list" "$scratch/$reader.without"
    answers "$reader" "$with" "$list" "$scratch/$reader.with"
    paste -d '\t' "$list" "$scratch/$reader.without" "$scratch/$reader.with" |
        awk -F '\t' -v reader="$reader" '$2 != $3 { print reader ": " $1 ": " $2 " -> " $3 }' \
            >>"$changed"
    echo "${reader_name[$reader]}: $(grep -c "^$reader: " "$changed" || true) of $total files" \
        "change type with our rules."
done
if [[ -s $changed ]]; then
    head -n 40 "$changed" >&2
    fail "$(wc -l <"$changed") answers changed with our rules"
fi
echo "Scenes are $ours to xdg-mime and gio${theirs:+, the other scenes stay $theirs}," \
    "and none of $total other files changes type."
