#!/usr/bin/env bash
# Builds a sketch folder as the README tells a maker to, with Debian's Arduino core and
# arduino-mk, then compiles the sketch once more on its own with every warning as an error (the
# core itself does not build that way), and holds its flash and RAM under limits.
# Usage: sketch_build.sh DIR NAME FLASH_LIMIT RAM_LIMIT
#   builds DIR/NAME.ino into DIR/build-uno/NAME.elf
set -euo pipefail
dir=$1 name=$2 flash_limit=$3 ram_limit=$4
arduino=/usr/share/arduino
core=$arduino/hardware/arduino/avr

# The README's command. Debian 12's core uses DECIMAL_DIG in WString.cpp, which its avr-gcc
# defines for C only.
if ! CXXFLAGS=-DDECIMAL_DIG=__DECIMAL_DIG__ make -C "$dir" -f $arduino/Arduino.mk \
    ARDUINO_DIR=$arduino ARDMK_DIR=$arduino AVR_TOOLS_DIR=/usr BOARD_TAG=uno TARGET="$name" \
    >"$dir/make.log" 2>&1; then
    cat "$dir/make.log" >&2
    echo "FAIL: $name does not build with arduino-mk" >&2
    exit 1
fi

# The sketch's own code, as arduino-mk compiles it, with warnings as errors.
avr-g++ -x c++ -include Arduino.h -fsyntax-only -mmcu=atmega328p -DF_CPU=16000000L \
    -DARDUINO=1819 -DARDUINO_ARCH_AVR -D__PROG_TYPES_COMPAT__ -I"$core/cores/arduino" \
    -I"$core/variants/standard" -Os -std=gnu++11 -fno-exceptions -fno-threadsafe-statics \
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -I"$dir" "$dir/$name.ino" ||
    {
        echo "FAIL: $name has warnings" >&2
        exit 1
    }

elf=$dir/build-uno/$name.elf
read -r text data bss _ < <(avr-size --format=berkeley "$elf" | tail -n 1)
flash=$((text + data))
ram=$((data + bss))
echo "$name: flash $flash bytes (limit $flash_limit), RAM $ram bytes before the stack (limit $ram_limit)"
if ((flash > flash_limit || ram > ram_limit)); then
    echo "FAIL: $name is over its limits" >&2
    exit 1
fi
