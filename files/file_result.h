#pragma once

#include <string>
#include <utility>

namespace motifs {

/// The outcome of reading or writing a file: ok, or a message for the user that says what went
/// wrong and where (the path, the reason).
struct [[nodiscard]] FileResult {
    std::string error;

    bool ok() const { return error.empty(); }
    static FileResult success() { return {}; }
    static FileResult failure(std::string message) { return {std::move(message)}; }
};

} // namespace motifs
