#pragma once

#include <string>
#include <string_view>

namespace motifs {

/// Whether `name` may name the C array: a letter, then letters, digits and single
/// underscores, and no name that is taken (is_taken_name).
bool is_array_name(std::string_view name);

/// Whether a C or C++ compiler, its headers or the Arduino core already own `name`, or one of
/// the macros the header makes of it (NAME_COUNT, NAME_INTERVAL_MS): the keywords of C up to
/// C23 and of C++ up to C++20, the macros of <stdint.h> and <limits.h>, those GCC predefines
/// outside its strict modes (linux, unix, i386...), POSIX's names ending in _t, and what the
/// Arduino core declares (setup, loop, Serial, HIGH...) and what the avr-libc headers it includes
/// give the Uno's ATmega328P (sin, free, M_PI, PORTB, ISR...).
bool is_taken_name(std::string_view name);

/// What the header's macros start with: the name in upper case (NAME_COUNT...).
std::string array_macro_prefix(std::string_view name);

/// The array's name made from a scene file's name: its last extension dropped, accented Latin
/// letters made plain ("été" gives "ete"), every run of other characters than letters and
/// digits made one underscore; "scene_" goes before a name that would start with a digit or be
/// empty, "_scene" after one that is taken.
std::string array_name_from_path(const std::string& scene_path);

} // namespace motifs
