#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace motifs::bench {

/// The process's peak resident memory so far, in KiB, as the kernel counts it (VmHWM); -1
/// where /proc does not tell.
inline long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

} // namespace motifs::bench
