#include "export/text_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

namespace motifs {

namespace {

// The header must compile as C99 and as C++11 and later, so neither language's words may
// name the array.
constexpr std::string_view Keywords[] = {
    "alignas",     "alignof",      "and",       "and_eq",
    "asm",         "auto",         "bitand",    "bitor",
    "bool",        "break",        "case",      "catch",
    "char",        "char8_t",      "char16_t",  "char32_t",
    "class",       "compl",        "concept",   "const",
    "consteval",   "constexpr",    "constinit", "const_cast",
    "continue",    "co_await",     "co_return", "co_yield",
    "decltype",    "default",      "delete",    "do",
    "double",      "dynamic_cast", "else",      "enum",
    "explicit",    "export",       "extern",    "false",
    "float",       "for",          "friend",    "goto",
    "if",          "inline",       "int",       "long",
    "main",        "mutable",      "namespace", "new",
    "noexcept",    "not",          "not_eq",    "nullptr",
    "operator",    "or",           "or_eq",     "private",
    "protected",   "public",       "register",  "reinterpret_cast",
    "requires",    "restrict",     "return",    "short",
    "signed",      "sizeof",       "static",    "static_assert",
    "static_cast", "struct",       "switch",    "template",
    "this",        "thread_local", "throw",     "true",
    "try",         "typedef",      "typeid",    "typename",
    "union",       "unsigned",     "using",     "virtual",
    "void",        "volatile",     "wchar_t",   "while",
    "xor",         "xor_eq",       "NULL",      "PROGMEM",
};

// The macro families of <stdint.h> (INT8_MAX, UINT16_C, SIZE_MAX...).
constexpr std::string_view Macro_Prefixes[] = {"INT",    "UINT",  "PTRDIFF_",   "SIZE_",
                                               "WCHAR_", "WINT_", "SIG_ATOMIC_"};
constexpr std::string_view Macro_Suffixes[] = {"_MAX", "_MIN", "_C"};

constexpr char Hex_Digits[] = "0123456789abcdef";

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_taken(std::string_view name) {
    if (std::find(std::begin(Keywords), std::end(Keywords), name) != std::end(Keywords)) {
        return true;
    }
    // POSIX keeps every name ending in _t for its types, uint8_t among them.
    if (name.ends_with("_t")) {
        return true;
    }
    return std::any_of(std::begin(Macro_Prefixes), std::end(Macro_Prefixes),
                       [name](std::string_view prefix) { return name.starts_with(prefix); }) &&
           std::any_of(std::begin(Macro_Suffixes), std::end(Macro_Suffixes),
                       [name](std::string_view suffix) { return name.ends_with(suffix); });
}

// Underscores only between letters and digits: a leading underscore or a double one makes a
// name that C and C++ keep for themselves.
bool has_plain_shape(std::string_view name) {
    if (name.empty() || !is_letter(name.front()) || name.back() == '_') {
        return false;
    }
    char previous = '\0';
    for (const char c : name) {
        if (!is_letter(c) && !is_digit(c) && c != '_') {
            return false;
        }
        if (c == '_' && previous == '_') {
            return false;
        }
        previous = c;
    }
    return true;
}

std::string upper_case(std::string_view name) {
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

void append_number(std::string& text, int value) {
    std::array<char, 12> digits{};
    text.append(digits.data(),
                std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

void append_hex(std::string& text, std::int16_t value) {
    text += Hex_Digits[(value >> 4) & 0xf];
    text += Hex_Digits[value & 0xf];
}

} // namespace

bool is_array_name(std::string_view name) {
    return has_plain_shape(name) && !is_taken(name);
}

std::string array_name_from_path(const std::string& scene_path) {
    const std::string stem = std::filesystem::path(scene_path).filename().stem().string();
    std::string name;
    for (const char c : stem) {
        if (is_letter(c) || is_digit(c)) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    if (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    if (name.empty() || is_digit(name.front())) {
        name.insert(0, name.empty() ? "scene" : "scene_");
    }
    if (is_taken(name)) {
        name += "_scene";
    }
    return name;
}

std::string format_c_header(const std::vector<RowValues>& images, const std::string& name,
                            int interval_ms) {
    const std::string macro = upper_case(name);
    std::string text;
    text.reserve(700 + images.size() * 40);
    text += "/* " + name + ": ";
    append_number(text, static_cast<int>(images.size()));
    text += images.size() == 1 ? " image" : " images";
    text += " of a 6 x 6 LED matrix, written by motifs-export.\n"
            " * One entry an image, its six rows from the top; in a row, bit 5 is the leftmost\n"
            " * LED and bit 0 the rightmost, a set bit lit. On AVR the array stays in flash:\n"
            " * read it with pgm_read_byte(&" +
            name + "[image][row]). */\n";
    // The program's prefix keeps the guard clear of a user's own header of the same name.
    const std::string guard = "MOTIFS_" + macro + "_H";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n";
    text += "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n\n";
    text += "#define " + macro + "_COUNT ";
    append_number(text, static_cast<int>(images.size()));
    text += "\n#define " + macro + "_INTERVAL_MS ";
    append_number(text, interval_ms);
    text += "\n\nstatic const uint8_t " + name + "[" + macro + "_COUNT][6]\n";
    text += "#ifdef __AVR__\n    PROGMEM\n#endif\n    = {\n";
    for (const RowValues& rows : images) {
        text += "        {";
        for (std::size_t row = 0; row < rows.size(); ++row) {
            text += row == 0 ? "0x" : ", 0x";
            append_hex(text, rows[row]);
        }
        text += "},\n";
    }
    text += "};\n\n#endif /* " + guard + " */\n";
    return text;
}

std::string format_hex(const std::vector<RowValues>& images) {
    std::string text;
    text.reserve(images.size() * 18);
    for (const RowValues& rows : images) {
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (row != 0) {
                text += ' ';
            }
            append_hex(text, rows[row]);
        }
        text += '\n';
    }
    return text;
}

std::string format_json(const std::vector<RowValues>& images, int interval_ms) {
    std::string text = "{\"width\": 6, \"height\": 6, \"interval_ms\": ";
    text.reserve(80 + images.size() * 30);
    append_number(text, interval_ms);
    text += ", \"images\": [";
    for (std::size_t image = 0; image < images.size(); ++image) {
        text += image == 0 ? "\n  [" : ",\n  [";
        const RowValues& rows = images[image];
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (row != 0) {
                text += ", ";
            }
            append_number(text, rows[row]);
        }
        text += ']';
    }
    text += images.empty() ? "]}\n" : "\n]}\n";
    return text;
}

} // namespace motifs
