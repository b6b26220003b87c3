#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace motifs {

/// Reads the image-number field's text as a real number: blanks around it, an optional sign,
/// digits with at most one decimal point (the user's decimal separator) and at least one digit.
/// Anything else, an empty text included, is no number.
std::optional<double> parse_decimal(std::string_view text, std::string_view decimal_point);

/// The field's text as an image slot: the number rounded to the nearest whole number, an exact
/// half to the even neighbour (2.5 gives 2, 3.5 gives 4). No number, or one that rounds
/// outside 0..100, gives nothing.
std::optional<std::int16_t> parse_image_number(std::string_view text,
                                               std::string_view decimal_point);

} // namespace motifs
