#!/usr/bin/env bash
# Lists every board of the Arduino core's boards.txt in every CPU/clock variant, one a line:
#   TAG CPU MCU F_CPU VARIANT
# CPU is the board's CPU menu entry (arduino-mk's BOARD_SUB), "-" for a board without one; F_CPU
# as boards.txt gives it (16000000L).
# Usage: arduino_boards.sh [BOARDS.TXT]
set -euo pipefail
boards=${1:-/usr/share/arduino/hardware/arduino/avr/boards.txt}
awk -F= '
    /^[ \t]*#/ || NF < 2 { next }
    {
        key = $1; value = substr($0, length($1) + 2)
        n = split(key, part, ".")
        tag = part[1]
        if (n == 2 && part[2] == "name") tags[tag] = 1
        if (n == 3 && part[2] == "build") base[tag, part[3]] = value
        if (n >= 4 && part[2] == "menu" && part[3] == "cpu") {
            if (!((tag, part[4]) in seen)) { seen[tag, part[4]] = 1; cpus[tag] = cpus[tag] " " part[4] }
            if (n == 6 && part[5] == "build") own[tag, part[4], part[6]] = value
        }
    }
    function pick(tag, cpu, field) {
        if (cpu != "-" && (tag, cpu, field) in own) return own[tag, cpu, field]
        return base[tag, field]
    }
    END {
        for (tag in tags) {
            count = split(cpus[tag], list, " ")
            if (count == 0) { list[1] = "-"; count = 1 }
            for (i = 1; i <= count; i++) {
                print tag, list[i], pick(tag, list[i], "mcu"), pick(tag, list[i], "f_cpu"),
                    pick(tag, list[i], "variant")
            }
        }
    }' "$boards" | sort
