/*
 * Checks the conversion between one image of 64 cells and its text, in both directions. Formatting
 * is compared with the tail of a formatted scene file and then parsed back to the same cells;
 * parsing is also tried on other separators and on texts it must turn down, where the whole
 * message is compared. The tests share a pattern of cells but no state, so they can run in any
 * order.
 */
#include "files/image_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/scene_file.h"
#include "scene/scene.h"

namespace motifs {
namespace {

ImageCells counting_cells() {
    ImageCells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<std::int16_t>(i % 3 == 0 ? 1 : 0);
    }
    // Both ends of the 16-bit range go in after the loop, which gave these two cells 1 because 0
    // and 63 are multiples of 3. A lost sign, a narrower type or a dropped first or last cell then
    // shows in the comparisons.
    cells[0] = -32768;
    cells[63] = 32767;
    return cells;
}

// The text is what the scene file holds for the slot: an image copied out of a file's lines
// pastes, and a copied image pasted into a file reads back.
TEST(ImageText, IsTheSceneFilesFormForOneSlot) {
    Scene scene;
    scene.Nombre_Images = 1;
    const ImageCells cells = counting_cells();
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // The array runs row by row, so row 1, column 0 takes cells[Columns]. Rows and columns
            // count from 0, the image number from 1.
            scene.cell(row, column, 1) = cells[static_cast<std::size_t>(row * Columns + column)];
        }
    }
    const std::string file = format_scene_file(scene);
    // The image's values end the file, so they are cut off by length from the back, whatever comes
    // before them. If the file were shorter than the text, the unsigned subtraction would wrap and
    // substr would throw.
    const std::string slot_1 = file.substr(file.size() - format_image_text(cells).size());
    EXPECT_EQ(format_image_text(cells), slot_1);
    EXPECT_EQ(format_image_text(ImageCells{}).substr(0, 10), " 0 \r\n 0 \r\n");
}

TEST(ImageText, RoundTrip) {
    const ImageCells cells = counting_cells();
    const ImageTextResult read = parse_image_text(format_image_text(cells));
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(*read.cells, cells);
}

TEST(ImageText, ReadsWhatTheSceneFileReaderReads) {
    std::string commas;
    std::string lf_tabs;
    for (int i = 0; i < 64; ++i) {
        commas += i == 0 ? "" : ",";
        commas += std::to_string(i % 2);
        // The line feed comes before values 0, 8, 16 and so on, so this text starts with blanks
        // and mixes two separators; its ones carry a plus sign.
        lf_tabs += i % 8 == 0 ? "\n\t" : "\t";
        lf_tabs += i % 2 == 1 ? "+1" : "0";
    }
    for (const std::string& text : {commas, lf_tabs, commas + "\r\n\r\n"}) {
        SCOPED_TRACE(text.substr(0, 30));
        const ImageTextResult read = parse_image_text(text);
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ((*read.cells)[0], 0);
        EXPECT_EQ((*read.cells)[1], 1);
        EXPECT_EQ((*read.cells)[63], 1);
    }
}

TEST(ImageText, RefusesAnyOtherTextWhole) {
    const std::string good = format_image_text(ImageCells{});
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "No image to paste: the text holds no values."},
        {"blanks only", " \r\n\t", "No image to paste: the text holds no values."},
        {"one value", "1", "No image to paste: the text holds 1 value, but an image has 64."},
        {"63 values", good.substr(5),
         "No image to paste: the text holds 63 values, but an image has 64."},
        {"65 values", good + " 1 \r\n", "No image to paste, line 65: more than 64 values."},
        {"a whole scene file", " 1 \r\n" + good + good,
         "No image to paste, line 65: more than 64 values."},
        {"a word", "1\n2\nLDATA\n", "No image to paste, line 3: \"LDATA\" is not an integer."},
        {"a fraction", "0.5", "No image to paste, line 1: \"0.5\" is not an integer."},
        {"a sign alone", "0 - 1", "No image to paste, line 1: \"-\" is not an integer."},
        {"two signs", "+-1", "No image to paste, line 1: \"+-1\" is not an integer."},
        {"above 16 bits", "\r\r32768",
         "No image to paste, line 3: \"32768\" is outside the range -32768 to 32767."},
        {"far below", "-99999999999999999999999",
         "No image to paste, line 1: \"-9999999999999999999...\" is outside the range -32768 to "
         "32767."},
        // Quoted as file names are: an override cannot turn the message round, nor an escape
        // sequence colour it; a long value is cut between characters, not inside one.
        {"a right-to-left override",
         "1\xe2\x80\xae"
         "23",
         "No image to paste, line 1: '1'$'\\342\\200\\256''23' is not an integer."},
        {"an escape sequence", "\x1b[31m",
         "No image to paste, line 1: ''$'\\033''[31m' is not an integer."},
        {"cut before an accent", std::string(19, '7') + "\xc3\xa9",
         "No image to paste, line 1: \"7777777777777777777...\" is not an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageTextResult read = parse_image_text(c.text);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.message(), c.message);
    }
}

} // namespace
} // namespace motifs
