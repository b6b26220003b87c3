#!/usr/bin/env bash
# motifs-import run as a process, one case per ctest test; the pictures are made here, by
# motifs-export and by ImageMagick's convert.
# Usage: import_tests.sh CASE IMPORT EXPORT VERSION
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)

case_name=$1
program=$2
exporter=$3
version=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
cd "$work/pictures"

source "$here/program_test_support.sh"

# scene_file IMAGE...: a scene file as the window's Save writes it, each IMAGE 36 characters
# of 0 and 1, the grid's rows from the top; every other cell 0.
scene_file() {
    local count=$#
    {
        echo "$count"
        local image row column
        for ((row = 0; row < 64; row++)); do echo 0; done
        for image in "$@"; do
            for ((row = 0; row < 8; row++)); do
                for ((column = 0; column < 8; column++)); do
                    if ((row >= 1 && row <= 6 && column < 6)); then
                        echo "${image:$(((row - 1) * 6 + column)):1}"
                    else
                        echo 0
                    fi
                done
            done
        done
    } | awk '{ printf " %d \r\n", $1 }'
}

# expect_scene FILE IMAGE...: FILE is exactly the scene of these images.
expect_scene() {
    local file=$1
    shift
    [[ -f $file ]] || fail "$file was not written"
    scene_file "$@" >"$work/expected"
    if ! cmp -s -- "$work/expected" "$file"; then
        fail "$file is not the scene expected; its images: $(shown_images "$file")"
    fi
}

# The images of a scene file as expect_scene takes them, for messages.
shown_images() {
    tr -d ' \r' <"$1" | awk 'NR == 1 { n = $1; next }
        { i = int((NR - 2) / 64); c = (NR - 2) % 64; r = int(c / 8); k = c % 8
          if (i >= 1 && r >= 1 && r <= 6 && k < 6) s[i] = s[i] $1 }
        END { for (i = 1; i <= n; i++) printf "%s ", s[i] }'
}

# random_images COUNT SEED: COUNT images of random cells.
random_images() {
    awk -v count="$1" -v seed="$2" 'BEGIN { srand(seed)
        for (i = 0; i < count; i++) { s = ""; for (c = 0; c < 36; c++) s = s (rand() < 0.5 ? 1 : 0)
            print s } }'
}

# draw_image FILE SIZE IMAGE [CONVERT OPTION...]: a SIZE x SIZE picture of IMAGE, black with
# white cells; SIZE a multiple of 6, so that each cell is whole pixels.
draw_image() {
    local file=$1 size=$2 image=$3
    shift 3
    local cell=$((size / 6)) draw=() index
    for ((index = 0; index < 36; index++)); do
        if [[ ${image:index:1} == 1 ]]; then
            local x=$((index % 6 * cell)) y=$((index / 6 * cell))
            draw+=(-draw "rectangle $x,$y $((x + cell - 1)),$((y + cell - 1))")
        fi
    done
    convert -size "${size}x$size" xc:black -fill white "${draw[@]}" "$@" "$file"
}

# png_header WIDTH HEIGHT: the start of an 8-bit grey PNG of that size, with no pixels.
png_header() {
    python3 -c '
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", int(sys.argv[1]), int(sys.argv[2]), 8, 0, 0, 0, 0)
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"") + chunk(b"IEND", b""))' "$@"
}

stamp() {
    stat -c '%Y %s %i' -- "$1"
}

Checker=101010010101101010010101101010010101 # alike cells never side by side
Corner=111000111000111000000000000000000000  # the top-left quarter
Top=111111111111111111000000000000000000
All=111111111111111111111111111111111111
None=000000000000000000000000000000000000

case_round_trip_gif() {
    # motifs-export's GIF read back gives the scene again, at every scale tried.
    local images=()
    mapfile -t images < <(random_images 13 7)
    scene_file "${images[@]}" >wave.scn
    local scale
    for scale in 1 2 3 7 16 64; do
        "$exporter" -f gif --scale "$scale" -o wave.gif wave.scn || fail "motifs-export failed"
        run -o back.scn wave.gif
        expect_status 0 "scale $scale"
        expect_no_stderr
        cmp -s wave.scn back.scn || fail "scale $scale: images $(shown_images back.scn)"
    done
    # The most images a scene holds, and a single one.
    mapfile -t images < <(random_images 100 11)
    scene_file "${images[@]}" >long.scn
    scene_file "$Checker" >one.scn
    local scene
    for scene in long one; do
        "$exporter" -f gif --scale 4 -o "$scene.gif" "$scene.scn" || fail "motifs-export failed"
        run -o back.scn "$scene.gif"
        expect_status 0 "$scene.gif"
        cmp -s "$scene.scn" back.scn || fail "$scene.gif: images $(shown_images back.scn)"
    done
}

case_round_trip_png() {
    # motifs-export's sheet read back with the same grid, whatever is left empty in its last
    # row, and a single row without --grid.
    local images=()
    mapfile -t images < <(random_images 13 5)
    scene_file "${images[@]}" >wave.scn
    local entry
    for entry in "1 16" "4 1" "4 7" "5 3" "13 16" "20 2" "100 1"; do
        local grid=${entry% *} scale=${entry#* }
        "$exporter" -f png --grid "$grid" --scale "$scale" -o wave.png wave.scn ||
            fail "motifs-export failed"
        run --grid "$grid" -o back.scn wave.png
        expect_status 0 "--grid $grid, scale $scale"
        expect_no_stderr
        cmp -s wave.scn back.scn || fail "--grid $grid, scale $scale: $(shown_images back.scn)"
    done
    # Fewer images than the grid's columns are one row, which can have the size of a sheet of
    # several rows: 28 x 14 pixels are two images at scale 2 and six (of eight cells) at 1.
    mapfile -t images < <(random_images 2 3)
    scene_file "${images[@]}" >two.scn
    mapfile -t images < <(random_images 6 3)
    scene_file "${images[@]}" >six.scn
    for entry in "two 4 2" "six 4 1" "two 6 3" "two 4 6" "six 8 4"; do
        local scene grid
        read -r scene grid scale <<<"$entry"
        "$exporter" -f png --grid "$grid" --scale "$scale" -o few.png "$scene.scn" ||
            fail "motifs-export failed"
        run --grid "$grid" -o back.scn few.png
        expect_status 0 "$entry"
        cmp -s "$scene.scn" back.scn || fail "$entry: $(shown_images back.scn)"
    done
    # An image whose LEDs are all dark is an image, not padding.
    scene_file "$Checker" "$None" "$None" >dark.scn
    "$exporter" -f png --grid 2 -o dark.png dark.scn || fail "motifs-export failed"
    run --grid 2 -o dark-back.scn dark.png
    expect_status 0 "dark images"
    expect_scene dark-back.scn "$Checker" "$None" "$None"
}

case_imagemagick_frames() {
    # Pictures of whole cells, at 8 x 8 (cells of one and a third pixels) and larger.
    draw_image checker.png 60 "$Checker"
    run -o checker.scn checker.png
    expect_status 0 checker.png
    expect_scene checker.scn "$Checker"

    # 64 pixels do not part into six: each cell's rectangle cuts pixels, which count by the
    # part of them it covers. White from x = 32 is the right half exactly.
    convert -size 64x64 xc:black -fill white -draw "rectangle 32,0 63,63" right.png
    run -o right.scn right.png
    expect_status 0 right.png
    expect_scene right.scn 000111000111000111000111000111000111

    # 8 x 8: the top-left 4 x 4 covers three cells each way, cells of 4/3 pixels a side.
    convert -size 8x8 xc:black -fill white -draw "rectangle 0,0 3,3" corner8.png
    run -o corner8.scn corner8.png
    expect_status 0 corner8.png
    expect_scene corner8.scn "$Corner"
    convert -size 8x8 xc:black -fill white -draw "point 1,1" point8.png
    # Pixel (1, 1) covers a third of a pixel each way of cell (0, 0), whose area is 16/9: it
    # lights 1/16 of it; of cells (0, 1) and (1, 0) 1/8, of (1, 1) 1/4.
    run --threshold 6 -o point8.scn point8.png
    expect_scene point8.scn 110000110000000000000000000000000000
    run --threshold 7 -o point8.scn point8.png
    expect_scene point8.scn 010000110000000000000000000000000000

    # A GIF of two 8 x 8 frames and one of two 64 x 64 frames.
    convert -size 8x8 xc:black -fill white -draw "rectangle 0,0 3,3" xc:white \
        -loop 0 small.gif
    run small.gif
    expect_status 0 small.gif
    expect_scene small.scn "$Corner" "$All"
    convert -size 64x64 xc:black -fill white -draw "rectangle 32,0 63,63" \
        \( -size 64x64 xc:black -fill white -draw "rectangle 0,0 63,31" \) -loop 0 big.gif
    run big.gif
    expect_status 0 big.gif
    expect_scene big.scn 000111000111000111000111000111000111 "$Top"
}

case_png_kinds() {
    # Grey, palette, 16-bit, with alpha, interlaced: the same picture, the same image.
    local entry
    local depth=-define\ png:bit-depth
    for entry in "grey8|-define png:color-type=0 $depth=8" "grey16|-define png:color-type=0 $depth=16" \
        "grey1|-define png:color-type=0 $depth=1" "greyalpha|-alpha on -define png:color-type=4" \
        "rgb16|-define png:color-type=2 $depth=16" "palette|-define png:color-type=3 $depth=2" \
        "rgba8|-alpha on -define png:color-type=6 $depth=8" \
        "rgba16|-alpha on -define png:color-type=6 $depth=16" "interlaced|-interlace PNG" \
        "interlaced16|-interlace PNG -alpha on -define png:color-type=6 $depth=16"; do
        local name=${entry%%|*} options
        read -ra options <<<"${entry#*|}"
        draw_image "$name.png" 36 "$Checker" "${options[@]}"
        run -o "$name.scn" "$name.png"
        expect_status 0 "$name"
        expect_no_stderr
        expect_scene "$name.scn" "$Checker"
    done
    # The kinds really were made: libpng's colour types and the interlace flag, from IHDR.
    local ihdr
    ihdr=$(od -An -tu1 -j24 -N5 grey16.png | tr -s ' ')
    [[ $ihdr == " 16 0 0 0 0" ]] || fail "grey16.png is not 16-bit grey: $ihdr"
    ihdr=$(od -An -tu1 -j24 -N5 interlaced.png | tr -s ' ')
    [[ ${ihdr##* } == 1 ]] || fail "interlaced.png is not interlaced: $ihdr"
    ihdr=$(od -An -tu1 -j24 -N2 palette.png | tr -s ' ')
    [[ ${ihdr##* } == 3 ]] || fail "palette.png has no palette: $ihdr"
    ihdr=$(od -An -tu1 -j24 -N5 interlaced16.png | tr -s ' ')
    [[ $ihdr == " 16 6 0 0 1" ]] || fail "interlaced16.png is not interlaced 16-bit RGBA: $ihdr"
}

case_transparency() {
    # Transparent parts are dark, and stay dark with --invert; a half-transparent white is
    # half as bright.
    convert -size 60x60 xc:none -fill white -draw "rectangle 0,0 29,29" clear.png
    run -o clear.scn clear.png
    expect_scene clear.scn "$Corner"
    run --invert -o clear.scn clear.png
    expect_scene clear.scn "$None"
    convert -size 6x6 xc:"rgba(255,255,255,0.6)" sixty.png
    run --threshold 60 -o sixty.scn sixty.png
    expect_scene sixty.scn "$All"
    run --threshold 61 -o sixty.scn sixty.png
    expect_scene sixty.scn "$None"

    # A GIF frame's transparent pixels leave the frame before them in view.
    convert -size 60x60 xc:white \( -size 60x60 xc:none -fill black -draw "rectangle 30,0 59,59" \) \
        -loop 0 see-through.gif
    run see-through.gif
    expect_status 0 see-through.gif
    expect_scene see-through.scn "$All" 111000111000111000111000111000111000
}

case_gif_disposal() {
    # Three frames on a 60 x 60 screen: A lights the top-right quarter; B, white over the top
    # half, is disposed of by the method tried; C lights the bottom-left cell. What C shows of
    # the top half tells the methods apart: B's white (none), nothing (background), A's again
    # (previous).
    convert -size 60x60 xc:black -fill white -draw "rectangle 30,0 59,29" a.png
    convert -size 60x30 xc:white b.png
    convert -size 10x10 xc:white c.png
    local a_image=000111000111000111000000000000000000
    local b_image=111111111111111111000000000000000000
    local entry
    for entry in "Undefined|$b_image" "None|$b_image" "Background|$None" "Previous|$a_image"; do
        local method=${entry%|*} top=${entry#*|}
        convert -dispose None -page 60x60+0+0 a.png -dispose "$method" -page 60x60+0+0 b.png \
            -dispose None -page 60x60+0+50 c.png -loop 0 "$method.gif"
        run "$method.gif"
        expect_status 0 "$method"
        local shown_c="${top:0:18}000000000000100000"
        # B over A: the top half white, the bottom of A still black.
        expect_scene "$method.scn" "$a_image" "$b_image" "$shown_c"
    done
}

case_interlaced_gif() {
    # An interlaced GIF's rows come in four passes; each must land on its own row. Rows of
    # 4 pixels alternating white and black, 48 high: the first pass alone would light all.
    convert -size 48x48 xc:black -fill white -draw "rectangle 0,0 47,7" \
        -draw "rectangle 0,16 47,23" -draw "rectangle 0,32 47,39" -interlace GIF striped.gif
    run striped.gif
    expect_status 0 striped.gif
    expect_scene striped.scn 111111000000111111000000111111000000
    convert striped.gif -interlace None plain.gif
    cmp -s striped.gif plain.gif && fail "the interlaced GIF is not interlaced"
    run plain.gif
    expect_scene plain.scn 111111000000111111000000111111000000

    # Frames of their own colours carry local colour tables.
    convert -size 12x12 xc:red xc:"#00ff00" xc:"#000070" -loop 0 colours.gif
    run colours.gif
    expect_status 0 colours.gif
    expect_scene colours.scn "$All" "$All" "$None"
}

case_threshold_and_invert() {
    # Uniform greys around the edges: 128 is 50.2 percent, 127 is 49.8.
    local entry
    for entry in "128|50|$All" "128|51|$None" "127|50|$None" "127|49|$All" \
        "0|0|$All" "0|1|$None" "255|100|$All" "254|100|$None" \
        "128|50 --invert|$None" "127|50 --invert|$All" "0|100 --invert|$All" \
        "255|0 --invert|$All" "255|1 --invert|$None"; do
        local grey=${entry%%|*} rest=${entry#*|}
        local threshold=${rest%|*} expected=${rest#*|} options
        read -ra options <<<"--threshold $threshold"
        convert -size 12x12 xc:"rgb($grey,$grey,$grey)" grey.png
        run "${options[@]}" -o grey.scn grey.png
        expect_status 0 "grey $grey, $threshold"
        expect_scene grey.scn "$expected"
    done
    # The brightest channel counts: a pure red is full.
    convert -size 12x12 xc:red red.png
    run --threshold 100 -o red.scn red.png
    expect_scene red.scn "$All"
}

case_frame_count() {
    # 101 frames are refused, and a chosen first 100 or 3 are taken; so are 101 files.
    local frames=() i
    for ((i = 0; i < 101; i++)); do
        frames+=(xc:"$( ((i % 2)) && echo white || echo black)")
    done
    convert -size 6x6 "${frames[@]}" -loop 0 many.gif
    echo keep >many.scn
    local before
    before=$(stamp many.scn)
    run many.gif
    expect_status 1 many.gif
    expect_error_line "^motifs-import: many\\.gif: more than 100 images, the most a scene holds; --first N takes the first N$"
    [[ $(stamp many.scn) == "$before" && $(cat many.scn) == keep ]] || fail "many.scn touched"
    run --first 100 many.gif
    expect_status 0 "--first 100"
    [[ $(head -1 many.scn) == " 100 "$'\r' ]] || fail "not 100 images: $(head -1 many.scn)"
    run --first 3 many.gif
    expect_scene many.scn "$None" "$All" "$None"

    convert -size 6x6 xc:white one.png
    convert -size 6x6 xc:black zero.png
    local files=()
    for ((i = 0; i < 101; i++)); do
        files+=("$( ((i % 2)) && echo one || echo zero).png")
    done
    run -o files.scn "${files[@]}"
    expect_status 1 "101 files"
    expect_error_line "^motifs-import: zero\\.png: more than 100 images"
    [[ ! -e files.scn ]] || fail "files.scn written"
    run -o files.scn "${files[@]:0:100}"
    expect_status 0 "100 files"
    run --first 2 -o files.scn "${files[@]}"
    expect_scene files.scn "$None" "$All"
    # A GIF, then PNGs: the frames in order, across files.
    run --first 4 -o mixed.scn many.gif one.png
    expect_scene mixed.scn "$None" "$All" "$None" "$All"
    run -o mixed.scn zero.png one.png zero.png
    expect_scene mixed.scn "$None" "$All" "$None"

    # A sheet of 101 cells.
    convert -size 600x12 xc:white sheet.png
    run --grid 100 -o sheet.scn sheet.png
    expect_status 1 "200 cells"
    run --grid 100 --first 100 -o sheet.scn sheet.png
    expect_status 0 "200 cells, the first 100"
}

case_held_frames() {
    # A frame shown three times as long as the others becomes three images, and the interval
    # is printed; --ignore-delays gives one image a frame. On standard output the scene stays
    # alone there.
    convert -delay 10 -size 6x6 xc:black -delay 30 xc:white -delay 10 xc:black -loop 0 held.gif
    run held.gif
    expect_status 0 held.gif
    expect_no_stderr
    expect_scene held.scn "$None" "$All" "$All" "$All" "$None"
    [[ $(cat "$work/stdout") == "held.scn: play at 100 ms an image (motifs-export --interval 100, the Speed bar)" ]] ||
        fail "the interval printed: $(cat "$work/stdout")"
    run --ignore-delays held.gif
    expect_scene held.scn "$None" "$All" "$None"
    run -o - held.gif
    expect_status 0 "-o -"
    scene_file "$None" "$All" "$All" "$All" "$None" | cmp -s - "$work/stdout" ||
        fail "standard output is not the scene alone"
    expect_error_line "^standard output: play at 100 ms an image"
    # motifs-export's GIF without its last byte, at its interval.
    local images=()
    mapfile -t images < <(random_images 7 3)
    scene_file "${images[@]}" >wave.scn
    "$exporter" -f gif --interval 125 -o wave.gif wave.scn || fail "motifs-export failed"
    head -c -1 wave.gif >cut.gif
    run -o back.scn cut.gif
    expect_status 0 cut.gif
    cmp -s wave.scn back.scn || fail "cut.gif: images $(shown_images back.scn)"
    grep -q "play at 125 ms" "$work/stdout" || fail "the interval printed: $(cat "$work/stdout")"
}

# An animated PNG is refused, named as such, not read as its first frame alone; the same PNG
# without its animation chunk is read.
case_animated_png() {
    convert -size 12x12 xc:white still.png
    python3 - still.png animated.png <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
body = struct.pack(">II", 2, 0)
chunk = struct.pack(">I", len(body)) + b"acTL" + body + struct.pack(">I", zlib.crc32(b"acTL" + body))
at = 8 + 8 + 13 + 4  # after the signature and IHDR
open(sys.argv[2], "wb").write(data[:at] + chunk + data[at:])
PY
    run -o out.scn animated.png
    expect_status 1 "an APNG"
    grep -q 'animated.png.*an animated PNG (APNG)' "$work/stderr" || fail "no clear error for an APNG"
    [[ ! -e out.scn ]] || fail "a scene was written for an APNG"
    run -o out.scn still.png
    expect_status 0 "the same PNG, still"
}

case_bad_files() {
    # Each bad picture names itself and its fault, exits 1, and leaves the scene file as it was.
    convert -size 12x12 xc:white good.png
    convert -size 12x12 xc:white xc:black good.gif
    head -c 60 good.png >cut.png
    head -c 40 good.gif >cut.gif
    printf 'not a picture\n' >text.png
    : >empty.gif
    mkdir folder.png
    cp good.png crc.png
    printf '\x00' | dd of=crc.png bs=1 seek=29 conv=notrunc status=none # IHDR's CRC breaks
    # PNG and GIF headers that promise more pixels than any picture may hold.
    png_header 70000 10 >huge.png
    printf 'GIF89a\xff\xff\xff\xff\x00\x00\x00;' >huge.gif
    printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00;' >no-frame.gif
    local entry
    for entry in "cut.png|the PNG is cut short at byte 60, before its pixels end; a whole copy of the file would import$" \
        "cut.gif|the GIF is cut short at byte 40, before its first frame; a whole copy of the file would import$" \
        "text.png|neither a GIF nor a PNG picture: its first bytes are neither's signature$" \
        "empty.gif|the file is empty, not a picture$" \
        "folder.png|Is a directory" "missing.gif|No such file or directory" \
        "crc.png|the PNG is damaged near byte 33 \\(libpng: IHDR: CRC error\\)$" \
        "huge.png|the PNG is 70000 x 10 pixels, more than the 65535 a side a picture may have$" \
        "huge.gif|the GIF's screen is 65535 x 65535 pixels, more than the 4194304 pixels a GIF may hold" \
        "no-frame.gif|the GIF holds no frame" "good.gif --grid 2|a GIF, and --grid is for a sheet in a PNG"; do
        local arguments reason=${entry#*|}
        read -ra arguments <<<"${entry%%|*}"
        printf 'old scene\r\n' >out.scn
        touch -d '2001-02-03 04:05:06' out.scn
        local before
        before=$(stamp out.scn)
        run -o out.scn good.png "${arguments[@]}"
        expect_status 1 "${arguments[*]}"
        expect_error_line "^motifs-import: ${arguments[0]//./\\.}: $reason"
        [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "more than one line for ${arguments[0]}"
        [[ $(stamp out.scn) == "$before" ]] || fail "out.scn touched by ${arguments[0]}"
    done
    # A PNG within libpng's limits but above ours.
    png_header 60000 60000 >big.png
    run -o out.scn big.png
    expect_status 1 big.png
    expect_error_line "^motifs-import: big\\.png: the PNG is 60000 x 60000 pixels, more than the 67108864 pixels a picture may hold$"

    # A sheet the grid does not part.
    convert -size 50x10 xc:white odd.png
    run --grid 3 -o out.scn odd.png
    expect_status 1 "--grid 3"
    expect_error_line "^motifs-import: odd\\.png: the sheet is 50 x 10 pixels, which does not part into rows of 3 square cells; --grid 5, 10, 25, 50 would$"
    run --grid 2 -o out.scn odd.png
    expect_error_line "^motifs-import: odd\\.png: the sheet is 50 x 10 pixels, which does not part into rows of 2 square cells; --grid 5, 10, 25, 50 would$"

    # A picture whose default scene would be the picture itself.
    cp good.png self.scn
    run self.scn
    expect_status 1 self.scn
    expect_error_line "^motifs-import: self\\.scn: the scene file \"self\\.scn\" would replace the picture$"
    cmp -s good.png self.scn || fail "self.scn replaced"
    # A scene that cannot be written: in a directory that is not there.
    run -o nowhere/out.scn good.png
    expect_status 1 nowhere/out.scn
    expect_error_line "^motifs-import: nowhere/out\\.scn: "
}

case_output() {
    # Beside the first picture, named after it; -o elsewhere; - to standard output.
    mkdir -p art
    convert -size 6x6 xc:white art/wave.anim.gif
    convert -size 6x6 xc:white PNG:art/NOEXT
    run art/wave.anim.gif
    expect_status 0 art/wave.anim.gif
    expect_no_stderr
    expect_scene art/wave.anim.scn "$All"
    run art/NOEXT
    expect_scene art/NOEXT.scn "$All"
    run -o - art/NOEXT
    expect_status 0 "-o -"
    scene_file "$All" | cmp -s - "$work/stdout" || fail "standard output is not the scene"
    run --output=art/other.scn -- art/NOEXT
    expect_scene art/other.scn "$All"
    # A name for a descriptor the program has is written through it: /dev/stdout into a pipe,
    # and /dev/fd/N appended to; one that appends to the picture itself is refused.
    local piped
    piped=$("$program" -o /dev/stdout art/NOEXT | cat) || fail "-o /dev/stdout into a pipe failed"
    [[ $piped == "$(scene_file "$All")" ]] || fail "-o /dev/stdout into a pipe: $piped"
    echo head >art/appended
    "$program" -o /dev/fd/3 art/NOEXT 3>>art/appended 2>"$work/stderr" || fail "-o /dev/fd/3 failed"
    [[ $(cat art/appended) == "head"$'\n'"$(scene_file "$All")" ]] || fail "/dev/fd/3 not appended to"
    rm art/appended
    cp art/NOEXT art/copy.png
    status=0
    "$program" -o /dev/stdout art/copy.png >>art/copy.png 2>"$work/stderr" || status=$?
    expect_status 1 "appending to the picture itself"
    grep -q 'would replace the picture' "$work/stderr" || fail "no clear error for the picture itself"
    cmp -s art/NOEXT art/copy.png || fail "the picture changed"
    rm art/copy.png
    [[ $(ls -A art | tr '\n' ' ') == "NOEXT NOEXT.scn other.scn wave.anim.gif wave.anim.scn " ]] ||
        fail "left in art: $(ls -A art)"
}

# Each standard stream closed in turn: no file the program opens takes its place, so an error
# meant for a closed standard error lands nowhere, not in a scene, and a scene meant for a
# closed standard output is an error.
case_closed_streams() {
    convert -size 6x6 xc:white white.png
    echo "not a picture" >bad.png
    scene_file "$All" >expected.scn
    local stream
    for stream in 0 1 2; do
        scene_file "$None" >old.scn
        cp old.scn out.scn
        # A picture that cannot be read among good ones: the scene stays as it was.
        status=0
        case $stream in
        0) "$program" -o out.scn white.png bad.png <&- >"$work/stdout" 2>"$work/stderr" || status=$? ;;
        1) "$program" -o out.scn white.png bad.png >&- 2>"$work/stderr" || status=$? ;;
        2) "$program" -o out.scn white.png bad.png 2>&- >"$work/stdout" || status=$? ;;
        esac
        expect_status 1 "white.png bad.png, stream $stream closed"
        cmp -s out.scn old.scn || fail "stream $stream closed: the old scene changed"
        # Then a good one: the scene whole, and nothing beside it.
        status=0
        case $stream in
        0) "$program" -o out.scn white.png <&- >"$work/stdout" 2>"$work/stderr" || status=$? ;;
        1) "$program" -o out.scn white.png >&- 2>"$work/stderr" || status=$? ;;
        2) "$program" -o out.scn white.png 2>&- >"$work/stdout" || status=$? ;;
        esac
        expect_status 0 "white.png, stream $stream closed"
        cmp -s out.scn expected.scn || fail "stream $stream closed: the scene is not whole"
        [[ $(ls -A | tr '\n' ' ') == "bad.png expected.scn old.scn out.scn white.png " ]] ||
            fail "stream $stream closed: left $(ls -A)"
    done
    status=0
    "$program" -o - white.png >&- 2>"$work/stderr" || status=$?
    expect_status 1 "-o - white.png, standard output closed"
    grep -q '^motifs-import: standard output: Bad file descriptor$' "$work/stderr" ||
        fail "no error for the closed standard output: $(cat "$work/stderr")"
}

case_wrong_command_line() {
    convert -size 6x6 xc:white ok.png
    local entry
    for entry in "|missing picture file" "--threshold 101 ok.png|--threshold takes a whole number from 0 to 100, not '101'" \
        "--threshold -1 ok.png|--threshold takes a whole number from 0 to 100, not '-1'" \
        "--threshold 5x ok.png|not '5x'" "--first 0 ok.png|--first takes a whole number from 1 to 100, not '0'" \
        "--first 101 ok.png|not '101'" "--grid 0 ok.png|--grid takes a whole number from 1 to 100, not '0'" \
        "-o a.scn -o b.scn ok.png|option -o given more than once" \
        "--invert --invert ok.png|option --invert given more than once" \
        "--threshold 5 --threshold 6 ok.png|option --threshold given more than once" \
        "- |a picture is read from its file, not from standard input" \
        "--bogus ok.png|unrecognized option" "-o|requires an argument" \
        "--version --bogus|unrecognized option '--bogus'" \
        "--help --threshold 500|--threshold takes a whole number from 0 to 100, not '500'" \
        "--help ok.png --invert --invert|option --invert given more than once" \
        "--version -|a picture is read from its file, not from standard input"; do
        local arguments expected=${entry#*|}
        read -ra arguments <<<"${entry%%|*}"
        run "${arguments[@]}"
        expect_status 2 "${arguments[*]}"
        expect_error_line "^motifs-import: .*$expected"
        expect_error_line "^Try 'motifs-import --help' for more information\\.$"
        [[ ! -s $work/stdout ]] || fail "standard output for ${arguments[*]}"
    done
    [[ $(ls -A | tr '\n' ' ') == "ok.png " ]] || fail "wrong command lines wrote $(ls -A)"
}

case_help_and_version() {
    run --help
    expect_status 0 --help
    grep -q '^Usage: motifs-import \[OPTION\]... PICTURE...$' "$work/stdout" || fail "no usage"
    run --version
    expect_status 0 --version
    [[ $(head -n 1 "$work/stdout") == "motifs-import (motifs) $version" ]] || fail "version line"
    # Then the copyright and the licence, as GNU's standards ask.
    [[ $(sed -n 2p "$work/stdout") == "Copyright (C) "* && $(sed -n 3p "$work/stdout") == "License MIT"* ]] ||
        fail "no copyright and licence: $(cat "$work/stdout")"
    # The first of --help and --version asked for answers, beside right options and pictures.
    run --help --threshold 50 ok.png --version
    expect_status 0 "--help first"
    head -1 "$work/stdout" | grep -q '^Usage: motifs-import ' || fail "--help first gave no usage"
    run --version --help
    expect_status 0 "--version first"
    [[ $(head -n 1 "$work/stdout") == "motifs-import (motifs) $version" ]] || fail "--version first"
    if [[ -w /dev/full ]]; then
        local status_now=0
        "$program" --help >/dev/full 2>"$work/stderr" || status_now=$?
        [[ $status_now -eq 1 ]] || fail "--help to a full disk exited $status_now"
    fi
}

"case_$case_name"
