#include "export/text_formats.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace motifs {

namespace {

constexpr char Hex_Digits[] = "0123456789abcdef";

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

std::string format_c_header(const std::vector<RowValues>& images, const std::string& name,
                            int interval_ms, const std::string& program) {
    const std::string macro = array_macro_prefix(name);
    std::string text;
    text.reserve(700 + images.size() * 40);
    text += "/* " + name + ": ";
    append_number(text, static_cast<int>(images.size()));
    text += images.size() == 1 ? " image" : " images";
    text += " of a 6 x 6 LED matrix, written by " + program +
            ".\n"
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
    text += "};\n\n";
    // Indexing the array directly compiles on AVR too, but reads RAM at a flash address.
    text += "/* Row `row` (0 the top) of image `image` (0 the first), from flash on AVR. */\n";
    text += "static inline uint8_t " + name + "_row(uint16_t image, uint8_t row)\n{\n";
    text += "#ifdef __AVR__\n    return pgm_read_byte(&" + name + "[image][row]);\n#else\n";
    text += "    return " + name + "[image][row];\n#endif\n}\n\n";
    text += "#endif /* " + guard + " */\n";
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
