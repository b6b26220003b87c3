/*
 * Pins down which texts parse_decimal turns into a number under a given separator, and which give
 * an empty result instead.
 */
#include "scene/image_number.h"

#include <gtest/gtest.h>

namespace motifs {
namespace {

TEST(ParseDecimal, ReadsTheUsersDecimalSeparator) {
    EXPECT_EQ(parse_decimal("2.5", "."), 2.5);
    EXPECT_EQ(parse_decimal("2,5", ","), 2.5);
    EXPECT_EQ(parse_decimal(".5", "."), 0.5);
    EXPECT_EQ(parse_decimal("5.", "."), 5.0);
    EXPECT_EQ(parse_decimal("-3", "."), -3.0);
    EXPECT_EQ(parse_decimal("\t12 ", "."), 12.0);
    // A separator of more than one byte, as some number settings have.
    EXPECT_EQ(parse_decimal("1\xd9\xab"
                            "5",
                            "\xd9\xab"),
              1.5);
}

TEST(ParseDecimal, RejectsWhatIsNoNumber) {
    // strtod would read inf, nan, 0x10 and 1e3, but here they are refused. "2,5" fails because the
    // separator is a point.
    for (const char* text :
         {"", " ", "x", "1x", "1.2.3", "1 2", "--1", "+", "inf", "nan", "0x10", "1e3", "2,5"}) {
        EXPECT_FALSE(parse_decimal(text, ".").has_value()) << '"' << text << '"';
    }
}

} // namespace
} // namespace motifs
