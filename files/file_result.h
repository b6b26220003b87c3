#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace motifs {

/// What a file operation was doing when it failed.
enum class FileAction { Read, Write };

/// The outcome of reading or writing a file: ok, or what failed (the action, the path, the line,
/// the reason), from which message() builds the text for the user.
struct [[nodiscard]] FileResult {
    FileAction action = FileAction::Read;
    std::string path;   // the file; for a read, as found on disk (its letter case may differ)
    int line = 0;       // a read's line at fault; a write's scene-file line of the value at fault
    std::string reason; // what is wrong, without the path or line; empty when all went well
    // A write that went through but whose outcome is in doubt says why here; it is still ok().
    std::string warning;

    bool ok() const { return reason.empty(); }
    /// Adds `text` to the warning, after what it says already or, with `first`, before it.
    void add_warning(const std::string& text, bool first = false) {
        if (text.empty()) {
            return;
        }
        warning = warning.empty() ? text : first ? text + "; " + warning : warning + "; " + text;
    }
    bool has_warning() const { return ok() && !warning.empty(); }

    /// The whole text for the user: "Cannot read "PATH", line N: REASON." and the like, or for a
    /// warning ""PATH" is written, but WARNING.". A name that could forge text is quoted.
    std::string message() const;

    static FileResult success(std::string path = {}) {
        FileResult result;
        result.path = std::move(path);
        return result;
    }
    static FileResult failure(FileAction action, std::string path, std::string reason,
                              int line = 0) {
        return {action, std::move(path), line, std::move(reason), {}};
    }
};

/// The reason a write gives for the errno that stopped it: its text, and for EFBIG the
/// file-size limit (ulimit -f) that a user may not know the program runs under.
std::string write_error_reason(int error);

/// The reason every reader and writer gives for a count the store cannot hold.
std::string image_count_above_limit(int count);

/// A file name as messages show it: unchanged when it is plain text, otherwise quoted the way
/// GNU tools quote with the shell-escape style ('a'$'\n''b'), so that a newline, an escape
/// sequence or bytes that are no UTF-8 cannot forge or garble a message.
std::string file_name_for_message(std::string_view name);

/// A file name set off from the words around it: between double quotes when it is plain text,
/// otherwise in the quotes of file_name_for_message.
std::string quoted_file_name(std::string_view name);

/// True when a name holds a byte that file_name_for_message quotes.
bool needs_quoting(std::string_view name);

} // namespace motifs
