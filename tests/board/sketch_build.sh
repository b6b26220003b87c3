#!/usr/bin/env bash
# Builds a sketch folder as the README tells a maker to, with Debian's Arduino core and
# arduino-mk, then compiles the sketch once more on its own with every warning as an error (the
# core itself does not build that way), and holds its flash and RAM under limits.
# Usage: sketch_build.sh DIR NAME FLASH_LIMIT RAM_LIMIT [BOARD_TAG [BOARD_SUB]]
#   builds DIR/NAME.ino into DIR/build-uno/NAME.elf (build-TAG or build-TAG-SUB for a board
#   given as in boards.txt, such as "pro 8MHzatmega328"; "-" for no SUB)
# or:    sketch_build.sh --warnings-only DIR NAME [BOARD_TAG [BOARD_SUB]]
#   only the compile with warnings as errors, which builds nothing
set -euo pipefail
warnings_only=false
if [[ $1 == --warnings-only ]]; then
    warnings_only=true
    shift
fi
dir=$1 name=$2
if $warnings_only; then
    tag=${3:-uno} sub=${4:--}
else
    tag=${5:-uno} sub=${6:--}
fi
arduino=/usr/share/arduino
core=$arduino/hardware/arduino/avr
here=$(cd "$(dirname "$0")" && pwd)
read -r _ _ mcu f_cpu variant < <(bash "$here/arduino_boards.sh" | awk -v tag="$tag" -v cpu="$sub" \
    '$1 == tag && $2 == cpu')
[[ -n ${mcu:-} ]] || {
    echo "FAIL: no board $tag $sub in boards.txt" >&2
    exit 1
}

# The sketch's own code, as arduino-mk compiles it, with warnings as errors.
compile_strictly() {
    avr-g++ -x c++ -include Arduino.h -fsyntax-only -mmcu="$mcu" -DF_CPU="$f_cpu" \
        -DARDUINO=1819 -DARDUINO_ARCH_AVR -D__PROG_TYPES_COMPAT__ -I"$core/cores/arduino" \
        -I"$core/variants/$variant" -Os -std=gnu++11 -fno-exceptions -fno-threadsafe-statics \
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -I"$dir" "$dir/$name.ino" ||
        {
            echo "FAIL: $name has warnings" >&2
            exit 1
        }
}
if $warnings_only; then
    compile_strictly
    exit 0
fi
flash_limit=$3 ram_limit=$4

# The README's command. Debian 12's core uses DECIMAL_DIG in WString.cpp, which its avr-gcc
# defines for C only.
board=(BOARD_TAG="$tag")
objdir=build-$tag
if [[ $sub != - ]]; then
    board+=(BOARD_SUB="$sub")
    objdir=build-$tag-$sub
fi
if ! CXXFLAGS=-DDECIMAL_DIG=__DECIMAL_DIG__ make -C "$dir" -f $arduino/Arduino.mk \
    ARDUINO_DIR=$arduino ARDMK_DIR=$arduino AVR_TOOLS_DIR=/usr "${board[@]}" TARGET="$name" \
    >"$dir/make.log" 2>&1; then
    cat "$dir/make.log" >&2
    echo "FAIL: $name does not build with arduino-mk" >&2
    exit 1
fi

compile_strictly

elf=$dir/$objdir/$name.elf
read -r text data bss _ < <(avr-size --format=berkeley "$elf" | tail -n 1)
flash=$((text + data))
ram=$((data + bss))
echo "$name: flash $flash bytes (limit $flash_limit), RAM $ram bytes before the stack (limit $ram_limit)"
if ((flash > flash_limit || ram > ram_limit)); then
    echo "FAIL: $name is over its limits" >&2
    exit 1
fi
