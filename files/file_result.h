#pragma once

#include <string>
#include <utility>

namespace motifs {

/// The outcome of reading or writing a file: ok, or a message for the user that says what went
/// wrong and where (the path, the reason, and for a bad value in a file its line).
struct [[nodiscard]] FileResult {
    std::string error;  // the whole message; empty when all went well
    std::string reason; // what is wrong, without the path or line
    int line = 0;       // the file's line the fault is on; 0 when it is not on one
    std::string path;   // a read's file as found on disk (its letter case may differ)

    bool ok() const { return error.empty(); }
    static FileResult success() { return {}; }
    /// A failure; the reason alone defaults to the whole message.
    static FileResult failure(std::string message, std::string reason = {}, int line = 0) {
        if (reason.empty()) {
            reason = message;
        }
        return {std::move(message), std::move(reason), line, {}};
    }
};

} // namespace motifs
