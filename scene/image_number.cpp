#include "scene/image_number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "scene/scene.h"

namespace motifs {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> parse_decimal(std::string_view text, std::string_view decimal_point) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }

    // Rewritten into the one form std::from_chars reads: "-", digits, ".", digits.
    std::string plain;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') {
            plain += '-';
        }
        text.remove_prefix(1);
    }
    bool seen_point = false;
    bool seen_digit = false;
    while (!text.empty()) {
        if (is_digit(text.front())) {
            plain += text.front();
            seen_digit = true;
            text.remove_prefix(1);
        } else if (!seen_point && !decimal_point.empty() && text.starts_with(decimal_point)) {
            plain += '.';
            seen_point = true;
            text.remove_prefix(decimal_point.size());
        } else {
            return std::nullopt;
        }
    }
    if (!seen_digit) {
        return std::nullopt;
    }

    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int16_t> parse_image_number(std::string_view text,
                                               std::string_view decimal_point) {
    const std::optional<double> value = parse_decimal(text, decimal_point);
    if (!value) {
        return std::nullopt;
    }
    // The default floating-point rounding mode rounds an exact half to the even neighbour.
    const double rounded = std::nearbyint(*value);
    if (!(rounded >= 0 && rounded <= Image_Max)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace motifs
