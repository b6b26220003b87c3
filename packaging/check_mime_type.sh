#!/usr/bin/env bash
# The scene type as the desktop's two readers of the MIME database tell it: xdg-mime (through
# File::MimeInfo's `mimetype` where no desktop is running, through GIO under GNOME) and `gio
# info`. The MIME file is installed into a scratch data directory beside the system's, which
# brings the other program that claims "*.scn".
# Usage: check_mime_type.sh MIME_XML
set -euo pipefail
export LC_ALL=C

xml=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in update-mime-database xdg-mime gio mimetype; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

data=$scratch/data
mkdir -p "$data/mime/packages"
cp "$xml" "$data/mime/packages/org.motifs.motifs.xml"
export XDG_DATA_HOME=$data
export XDG_DATA_DIRS=${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
update-mime-database "$data/mime" || fail "update-mime-database refused the MIME file"

files=$scratch/files
mkdir "$files"
# A scene as motifs writes it: the count, then one value a line, CR LF.
for ((line = 1; line <= 129; line++)); do
    printf ' %d \r\n' $((line == 1 || line == 74))
done >"$files/vague.scn"
cp "$files/vague.scn" "$files/VAGUE.SCN"
# Typed by hand: bare numbers, or a negative count.
printf '1\n0 0 0\n' >"$files/typed.scn"
printf -- '-1 \r\n' >"$files/negative.scn"
# The other program's scenes, as text and as its binary resource.
printf '[gd_scene load_steps=2 format=3]\n\n[node name="Root" type="Node2D"]\n' \
    >"$files/level.scn"
printf 'RSRC\0\0\0\0\3\0\0\0binary' >"$files/packed.scn"

ours=application/x-motifs-scene
theirs=$(grep -h -o 'application/x-godot-scene' /usr/share/mime/packages/*.xml | head -n 1 || true)
[[ -n $theirs ]] || echo "The system's MIME database has no other *.scn type; checking ours only."

# Each reader's answer for one file.
generic() {
    env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u DESKTOP_SESSION xdg-mime query filetype "$1"
}
gnome() { XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }
gio_info() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

check() {
    local file=$1 expected=$2 reader answer
    for reader in generic gnome gio_info; do
        answer=$("$reader" "$files/$file")
        [[ $answer == "$expected" ]] || fail "$reader says $file is $answer, not $expected"
    done
}

for file in vague.scn VAGUE.SCN typed.scn negative.scn; do
    check "$file" "$ours"
done
if [[ -n $theirs ]]; then
    for file in level.scn packed.scn; do
        check "$file" "$theirs"
    done
fi
echo "Scene files are $ours to xdg-mime and gio${theirs:+, and the other scenes stay $theirs}."
