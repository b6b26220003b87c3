#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/array_name.h"
#include "files/object_file.h"

namespace motifs {

/// A C and C++ header: include guard, <stdint.h>, NAME_COUNT and NAME_INTERVAL_MS, and
/// `static const uint8_t NAME[NAME_COUNT][6]`, in flash (PROGMEM) where __AVR__ is defined.
/// The values are the rows' of images 1..count; there is at least one. Its comment says that
/// `program` wrote it.
std::string format_c_header(const std::vector<RowValues>& images, const std::string& name,
                            int interval_ms, const std::string& program = "motifs-export");

/// One image a line: its six row values as two lower-case hex digits, a blank between them.
std::string format_hex(const std::vector<RowValues>& images);

/// {"width": 6, "height": 6, "interval_ms": N, "images": [[six row values], ...]}, one image
/// a line.
std::string format_json(const std::vector<RowValues>& images, int interval_ms);

} // namespace motifs
