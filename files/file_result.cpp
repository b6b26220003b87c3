#include "files/file_result.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "scene/scene.h"

namespace motifs {

namespace {

// The length of the UTF-8 sequence at the start of `text`, and its code point; 0 when the bytes
// there are no valid UTF-8 (a stray continuation, an overlong form, a surrogate, a cut end).
std::size_t decode(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Characters that move text about or start a new line on a terminal or in a message box.
bool is_control(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
           code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

void append_escaped(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\a':
        out += "\\a";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\v':
        out += "\\v";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

bool needs_quoting(std::string_view name) {
    while (!name.empty()) {
        char32_t code = 0;
        const std::size_t length = decode(name, code);
        if (length == 0 || is_control(code)) {
            return true;
        }
        name.remove_prefix(length);
    }
    return false;
}

std::string file_name_for_message(std::string_view name) {
    if (!needs_quoting(name)) {
        return std::string(name);
    }
    // Runs of plain text go between single quotes, runs of other bytes in $'...' with escapes;
    // like coreutils, the text opens with a plain quote even when an escape comes first.
    enum class Run { Plain, Escaped };
    Run run = Run::Plain;
    std::string out = "'";
    auto enter = [&](Run wanted) {
        if (run != wanted) {
            out += wanted == Run::Plain ? "''" : "'$'";
            run = wanted;
        }
    };
    while (!name.empty()) {
        char32_t code = 0;
        std::size_t length = decode(name, code);
        if (length == 0 || is_control(code)) {
            length = length == 0 ? 1 : length;
            enter(Run::Escaped);
            for (std::size_t i = 0; i < length; ++i) {
                append_escaped(out, static_cast<unsigned char>(name[i]));
            }
        } else {
            enter(Run::Plain);
            if (name[0] == '\'') {
                out += "'\\''";
            } else {
                out.append(name.substr(0, length));
            }
        }
        name.remove_prefix(length);
    }
    out += '\'';
    return out;
}

std::string quoted_file_name(std::string_view name) {
    // A quoted name carries its own quotes.
    if (needs_quoting(name)) {
        return file_name_for_message(name);
    }
    // Appended piece by piece: "\"" + std::string trips a false -Wrestrict in g++ 12 at -O3.
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

std::string FileResult::message() const {
    const std::string name = quoted_file_name(path);
    if (ok()) {
        return warning.empty() ? std::string() : name + " is written, but " + warning + ".";
    }
    const bool shows_line = action == FileAction::Read && line > 0;
    if (path.empty()) {
        return shows_line ? "Line " + std::to_string(line) + ": " + reason + "." : reason + ".";
    }
    std::string text = (action == FileAction::Read ? "Cannot read " : "Cannot write ") + name;
    if (shows_line) {
        text += ", line " + std::to_string(line);
    }
    return text + ": " + reason + ".";
}

std::string write_error_reason(int error) {
    std::string reason = std::strerror(error);
    if (error == EFBIG) {
        reason += ": it would pass the size limit for files that this program runs under "
                  "(ulimit -f)";
    }
    return reason;
}

std::string image_count_above_limit(int count) {
    return "the image count " + std::to_string(count) + " is above " + std::to_string(Image_Max);
}

} // namespace motifs
