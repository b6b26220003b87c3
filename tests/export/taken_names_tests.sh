#!/usr/bin/env bash
# The names a C compiler, its headers or the Arduino core own are never given to the header's
# array, and the header compiles where such a name was asked for.
# Usage: taken_names_tests.sh CASE PROGRAM
#   CASE: compiler_names, arduino_names, avr_libc_names, header_compiles, sketch_compiles;
#   list_arduino_names prints what the core's headers declare, and list_avr_libc_names what
#   avr-libc's headers that Arduino.h includes declare for the Uno's ATmega328P, from which the
#   program's tables were made.
# Exits 77 (skipped) when what a case needs is not installed.
set -euo pipefail
export LC_ALL=C

case_name=$1
program=${2:-}
arduino=${ARDUINO_AVR:-/usr/share/arduino/hardware/arduino/avr}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

skip() {
    echo "SKIP ($case_name): $*" >&2
    exit 77
}

# The C modes and the C++ modes the header is held to; "" is the compiler's default.
c_modes=("" -std=c99 -std=gnu11 -std=gnu17 -std=c2x)
cpp_modes=("" -std=c++11 -std=gnu++17 -std=c++20)

# plain_names: the names on standard input that the header could take at all (a letter, then
# letters, digits and single underscores), once each.
plain_names() {
    grep -E '^[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)*$' | sort -u
}

# names_declared_in HEADER...: every name the headers define as a macro or declare at file
# level (functions, objects, classes, typedefs, enumerators), one a line. Comments and strings
# go first, and lines continued with a backslash are joined.
names_declared_in() {
    sed -e ':a' -e '/\\$/N; s/\\\n/ /; ta' "$@" |
        sed -e 's://.*$::' |
        perl -0777 -pe 's:/\*.*?\*/: :gs; s/"(\\.|[^"\\])*"/""/g' |
        awk '
        /^[ \t]*#[ \t]*define[ \t]/ {
            sub(/^[ \t]*#[ \t]*define[ \t]+/, "")
            if (match($0, /^[A-Za-z_][A-Za-z0-9_]*/)) print substr($0, RSTART, RLENGTH)
            next
        }
        /^[ \t]*#/ { next }
        /^[ \t]*enum[ \t]*[A-Za-z0-9_]*[ \t]*\{?[ \t]*$/ || /^[ \t]*enum[ \t]*[A-Za-z0-9_]*[ \t]*\{/ {
            in_enum = 1
        }
        in_enum {
            line = $0
            sub(/^[ \t]*enum[ \t]*[A-Za-z0-9_]*/, "", line)
            count = split(line, parts, ",")
            for (i = 1; i <= count; i++) {
                part = parts[i]
                gsub(/[{}; \t]/, " ", part)
                sub(/=.*/, "", part)
                if (match(part, /[A-Za-z_][A-Za-z0-9_]*/)) print substr(part, RSTART, RLENGTH)
            }
            if ($0 ~ /\}/) in_enum = 0
            next
        }
        # A declaration at file level starts in the first column; an extern may be indented
        # under a condition. Its name is the last word before what follows a name.
        /^[A-Za-z_]/ || /^[ \t]+extern[ \t]/ {
            sub(/^[ \t]+/, "")
            line = $0
            if (line ~ /^typedef/ && match(line, /\([ \t]*\*[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\)/)) {
                name = substr(line, RSTART, RLENGTH)
                gsub(/[(*) \t]/, "", name)
                print name
                next
            }
            sub(/[(=;\[{:].*/, "", line)
            sub(/__attribute__.*/, "", line)
            count = split(line, words, /[^A-Za-z0-9_]+/)
            for (i = count; i >= 1; i--) if (words[i] != "") { print words[i]; break }
        }'
}

arduino_names() {
    [[ -f $arduino/cores/arduino/Arduino.h ]] || skip "no Arduino AVR core in $arduino"
    names_declared_in "$arduino"/cores/arduino/*.h "$arduino"/variants/*/pins_arduino.h |
        plain_names
}

# avr_libc_names: the macros and functions the avr-libc headers Arduino.h includes give a sketch
# for the ATmega328P (sin, free, PORTB, M_PI, ISR...), as avr-gcc sees them: the macros it
# holds after them less those it predefines, and the functions its -aux-info lists.
avr_libc_names() {
    command -v avr-gcc >/dev/null || skip "no avr-gcc"
    local header
    for header in stdlib.h stdbool.h string.h math.h avr/pgmspace.h avr/io.h avr/interrupt.h; do
        printf '#include <%s>\n' "$header"
    done >libc.c
    local avr=(avr-gcc -mmcu=atmega328p -DF_CPU=16000000L)
    "${avr[@]}" -E -dM - </dev/null | awk '$1 == "#define" { sub(/\(.*/, "", $2); print $2 }' |
        sort -u >predefined
    "${avr[@]}" -E -dM libc.c | awk '$1 == "#define" { sub(/\(.*/, "", $2); print $2 }' |
        sort -u | comm -23 - predefined >libc_names
    "${avr[@]}" -fsyntax-only -aux-info prototypes libc.c
    sed -e 's:/\*[^*]*\*/::g' prototypes |
        perl -ne 'print "$1\n" if /([A-Za-z_][A-Za-z0-9_]*)\s*\((?!\s*\*)/' >>libc_names
    plain_names <libc_names
}

# expect_taken NAME...: motifs-export refuses each as --name, as a name already taken.
expect_taken() {
    printf 'LDATA\r\n' >/dev/null
    printf ' 1 \r\n' >one.scn
    for ((i = 0; i < 128; i++)); do printf ' 0 \r\n'; done >>one.scn
    local name status given=0 wrong=()
    for name in "$@"; do
        given=$((given + 1))
        status=0
        "$program" -f c --name "$name" -o - one.scn >/dev/null 2>&1 || status=$?
        ((status == 2)) || wrong+=("$name")
    done
    ((given > 0)) || fail "no names to check"
    ((${#wrong[@]} == 0)) || fail "taken, but given to the array: ${wrong[*]}"
}

# write_scene NAME: a scene of two images under NAME, its first row lit in image 1.
write_scene() {
    {
        printf ' 2 \r\n'
        for ((i = 0; i < 64; i++)); do printf ' 0 \r\n'; done
        printf ' 1 \r\n'
        for ((i = 1; i < 128; i++)); do printf ' 0 \r\n'; done
    } >"$1"
}

# The scenes whose names a compiler or a sketch owns, and one of each other kind.
scene_names=(linux unix i386 typeof INT8_WIDTH UINT_LEAST16_WIDTH BOOL_WIDTH CHAR_BIT
             PATH_MAX loop setup Serial HIGH delay B1010 sin free PORTB M_PI interface "été" int
             wave)

# make_headers: one header for each of scene_names, and a unit that includes them all and
# uses each array; its name in $unit.
make_headers() {
    local scene header array
    : >all.h
    for scene in "${scene_names[@]}"; do
        write_scene "$scene.scn"
        "$program" -f c "$scene.scn" 2>"$work/stderr" || fail "$scene.scn: $(cat "$work/stderr")"
        header="$scene.h"
        array=$(sed -n 's/^static const uint8_t \([A-Za-z0-9_]*\)\[.*/\1/p' "$header")
        [[ -n $array ]] || fail "$header has no array"
        printf '#include "%s"\n' "$header" >>all.h
        printf 'int first_%s(void) { return %s[0][0] + %s_COUNT; }\n' \
            "$(printf %s "$array" | tr -c 'A-Za-z0-9_\n' _)" "$array" \
            "$(printf %s "$array" | tr a-z A-Z)" >>uses.inc
    done
}

case $case_name in
compiler_names)
    # The macros <stdint.h> and <limits.h> define and those the compilers predefine, in every
    # mode the header is held to.
    command -v gcc >/dev/null && command -v g++ >/dev/null || skip "no gcc and g++"
    printf '#include <stdint.h>\n#include <limits.h>\n' >limits.c
    {
        for mode in "${c_modes[@]}"; do
            gcc $mode -dM -E limits.c
            gcc $mode -dM -E - </dev/null
        done
        for mode in "${cpp_modes[@]}"; do
            g++ $mode -x c++ -dM -E limits.c
        done
    } | awk '$1 == "#define" { sub(/\(.*/, "", $2); print $2 }' | plain_names >names
    grep -qx INT8_WIDTH names || fail "gcc gave no C23 macros"
    mapfile -t names <names
    expect_taken "${names[@]}"
    ;;
arduino_names)
    arduino_names >names
    grep -qx loop names && grep -qx digitalWrite names && grep -qx Serial names ||
        fail "the core's headers gave no setup, loop, digitalWrite or Serial"
    mapfile -t names <names
    expect_taken "${names[@]}"
    ;;
list_arduino_names)
    arduino_names
    ;;
avr_libc_names)
    avr_libc_names >names
    for name in sin free malloc memcpy strlen qsort M_PI NAN PORTB SREG UDR0 ISR cli sei; do
        grep -qx "$name" names || fail "avr-gcc gave no $name"
    done
    mapfile -t names <names
    expect_taken "${names[@]}"
    ;;
list_avr_libc_names)
    avr_libc_names
    ;;
header_compiles)
    # Every header in every mode, with every warning an error; as C and as C++, each array
    # used, and the program links.
    command -v gcc >/dev/null && command -v g++ >/dev/null || skip "no gcc and g++"
    make_headers
    printf '#include "all.h"\n#include "uses.inc"\nint main(void) { return 0; }\n' >program.c
    cp program.c program.cpp
    for mode in "${c_modes[@]}"; do
        gcc $mode -Wall -Wextra -Werror -Wno-unused-function -o program program.c \
            2>"$work/stderr" || fail "gcc ${mode:-(default)}: $(head -n 5 "$work/stderr")"
    done
    for mode in "${cpp_modes[@]}"; do
        g++ $mode -Wall -Wextra -Werror -Wno-unused-function -o program program.cpp \
            2>"$work/stderr" || fail "g++ ${mode:-(default)}: $(head -n 5 "$work/stderr")"
    done
    ;;
sketch_compiles)
    # The headers in a sketch for an Arduino Uno, beside its setup() and loop(), built as the
    # Arduino tools build one.
    command -v avr-g++ >/dev/null || skip "no avr-g++"
    [[ -f $arduino/cores/arduino/Arduino.h ]] || skip "no Arduino AVR core in $arduino"
    make_headers
    cat >sketch.cpp <<'SKETCH'
#include <Arduino.h>
#include "all.h"
#include "uses.inc"
void setup() { Serial.begin(9600); pinMode(LED_BUILTIN, OUTPUT); }
void loop() { digitalWrite(LED_BUILTIN, HIGH); delay(B1010); }
SKETCH
    avr-g++ -std=gnu++11 -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10807 -DARDUINO_AVR_UNO \
        -DARDUINO_ARCH_AVR -Os -Wall -Wextra -Werror -Wno-unused-function \
        -I"$arduino/cores/arduino" -I"$arduino/variants/standard" -c -o sketch.o sketch.cpp \
        2>"$work/stderr" || fail "avr-g++: $(head -n 5 "$work/stderr")"
    ;;
*)
    fail "unknown case"
    ;;
esac
