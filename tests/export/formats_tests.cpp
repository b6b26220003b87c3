/*
 * Checks the bytes format_scene() makes of a scene in the text formats, what each format refuses,
 * and the array names the C format takes from file names. Most tests build a Scene, often
 * two_images(), and pass it to the local format(), which also supplies the line numbers of the
 * scene's values so that a refusal can point into the scene file. Expected files are written out
 * in full, so a change of one space or line ending shows. The object file's own formatter serves
 * as the reference for the ldata format and for refusals common to all formats. The name tests
 * hold array_name_from_path() to the rules of is_array_name().
 */
#include "export/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/text_formats.h"
#include "files/object_file.h"
#include "files/scene_file.h"
#include "files/scene_file_parser.h"

namespace motifs {
namespace {

// NamesAndExtensions pairs this list with its table by index, so the order of the two must stay
// the same.
constexpr Format All_Formats[] = {Format::Ldata, Format::C,   Format::Hex,
                                  Format::Json,  Format::Png, Format::Gif};

// The lines of the scene's values in the file the editor saves of it: one value a line. A
// count the store cannot hold has no such file.
SceneFileLines lines_of(const Scene& scene) {
    // Counts of zero or less pass this check and go through the parser, which must accept them as
    // complete; only counts that are too high get empty lines.
    if (scene.Nombre_Images > Image_Max) {
        return {};
    }
    SceneFileParser parser(true);
    // The scene is written out and parsed again, so the line numbers come from the real file
    // layout and not from a formula repeated here. finish() must come before complete() and
    // lines() are asked.
    parser.feed(format_scene_file(scene));
    parser.finish();
    EXPECT_TRUE(parser.complete());
    return parser.lines();
}

// Without a result the scene is expected to format, and a refusal fails the test. With one, the
// caller expects a refusal or wants to judge it, so nothing is checked here. The bytes come back
// either way, which lets callers see that a refusal leaves them empty.
std::string format(const Scene& scene, Format chosen, FileResult* result = nullptr) {
    ExportOptions options;
    options.format = chosen;
    std::string bytes;
    const SceneFileLines lines = lines_of(scene);
    FileResult formatted = format_scene(scene, "scenes/vague.scn", options, bytes, &lines);
    if (result != nullptr) {
        *result = formatted;
    } else {
        EXPECT_TRUE(formatted.ok()) << format_name(chosen) << ": " << formatted.reason;
    }
    return bytes;
}

// Image 1: the top-left LED and the whole bottom row; image 2: the rightmost column.
Scene two_images() {
    // In row values, column 0 weighs 32 and column 5 weighs 1. Image 1 therefore reads 32, 0, 0,
    // 0, 0, 63, the bottom row being 32+16+8+4+2+1, and image 2 reads 1 six times. The tests below
    // expect these numbers in decimal or hex.
    Scene scene;
    scene.Nombre_Images = 2;
    scene.cell(1, 0, 1) = 1;
    for (int column = 0; column < Grid_Columns; ++column) {
        scene.cell(6, column, 1) = 1;
    }
    for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
        scene.cell(row, 5, 2) = 1;
    }
    // Outside the grid, in slot 0 and past the count: in no value, whatever they hold.
    scene.cell(0, 0, 1) = 7;
    // Column 6 is one past the grid's last column. Were it read as part of row 3, image 2 would no
    // longer give 1 there.
    scene.cell(3, 6, 2) = 9;
    scene.cell(2, 2, 0) = 5;
    scene.cell(2, 2, 3) = 5;
    return scene;
}

TEST(FormatsTest, NamesAndExtensions) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ldata", ".txt"}, {"c", ".h"},     {"hex", ".hex"},
        {"json", ".json"}, {"png", ".png"}, {"gif", ".gif"}};
    // The loop indexes both lists with one counter, so unequal lengths have to stop the test
    // before it starts.
    ASSERT_EQ(std::size(All_Formats), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].first);
        EXPECT_EQ(format_name(All_Formats[index]), expected[index].first);
        EXPECT_EQ(format_extension(All_Formats[index]), expected[index].second);
        // The name must lead back to the same format, so format_name() and format_named() cannot
        // drift apart.
        EXPECT_EQ(format_named(expected[index].first), All_Formats[index]);
    }
    // Names are matched exactly: another case, an extension without its dot and the empty string
    // give no format.
    EXPECT_EQ(format_named("C"), std::nullopt);
    EXPECT_EQ(format_named("txt"), std::nullopt);
    EXPECT_EQ(format_named(""), std::nullopt);
}

// The comparison with format_object_file() keeps the two paths equal, and the literal after it
// pins what both give, down to the CR LF line ends.
TEST(FormatsTest, LdataIsTheObjectFile) {
    Scene scene = two_images();
    // Column 1 weighs 16, so a cell of 2 adds 32 to the 1 already in row 4, which gives the 33 in
    // the second line.
    scene.cell(4, 1, 2) = 2; // the object file adds it in with twice its weight
    std::string object;
    ASSERT_TRUE(format_object_file(scene, object).ok());
    EXPECT_EQ(format(scene, Format::Ldata), object);
    EXPECT_EQ(object, "LDATA  32, 0, 0, 0, 0, 63\r\n"
                      "LDATA  1, 1, 1, 33, 1, 1\r\n");
}

// These are the same row values in two hex digits each, 32 as 20 and 63 as 3f. Lines end in a bare
// LF, unlike those of the object file.
TEST(FormatsTest, HexIsSixBytesAnImage) {
    EXPECT_EQ(format(two_images(), Format::Hex), "20 00 00 00 00 3f\n"
                                                 "01 01 01 01 01 01\n");
}

TEST(FormatsTest, JsonHoldsTheRowValues) {
    EXPECT_EQ(format(two_images(), Format::Json),
              "{\"width\": 6, \"height\": 6, \"interval_ms\": 500, \"images\": [\n"
              "  [32, 0, 0, 0, 0, 63],\n"
              "  [1, 1, 1, 1, 1, 1]\n"
              "]}\n");
    std::string bytes;
    ExportOptions options;
    options.format = Format::Json;
    options.interval_ms = 120;
    Scene empty;
    // No images is valid in JSON: the list closes on the same line and the file stays well formed,
    // where the C format refuses the same scene.
    empty.Nombre_Images = 0;
    ASSERT_TRUE(format_scene(empty, "x.scn", options, bytes).ok());
    EXPECT_EQ(bytes, "{\"width\": 6, \"height\": 6, \"interval_ms\": 120, \"images\": []}\n");
}

TEST(FormatsTest, CHeaderHoldsCountIntervalAndRows) {
    ExportOptions options;
    options.format = Format::C;
    options.interval_ms = 250;
    std::string bytes;
    // The path gives the name: the directory and .scn fall away and the hyphen becomes an
    // underscore, so "my.scenes/vague-2.scn" gives vague_2. The macros and the include guard use
    // it in capitals.
    ASSERT_TRUE(format_scene(two_images(), "my.scenes/vague-2.scn", options, bytes).ok());
    EXPECT_EQ(bytes,
              "/* vague_2: 2 images of a 6 x 6 LED matrix, written by motifs-export.\n"
              " * One entry an image, its six rows from the top; in a row, bit 5 is the leftmost\n"
              " * LED and bit 0 the rightmost, a set bit lit. On AVR the array stays in flash:\n"
              " * read it with pgm_read_byte(&vague_2[image][row]). */\n"
              "#ifndef MOTIFS_VAGUE_2_H\n"
              "#define MOTIFS_VAGUE_2_H\n"
              "\n"
              "#include <stdint.h>\n"
              "#ifdef __AVR__\n"
              "#include <avr/pgmspace.h>\n"
              "#endif\n"
              "\n"
              "#define VAGUE_2_COUNT 2\n"
              "#define VAGUE_2_INTERVAL_MS 250\n"
              "\n"
              "static const uint8_t vague_2[VAGUE_2_COUNT][6]\n"
              "#ifdef __AVR__\n"
              "    PROGMEM\n"
              "#endif\n"
              "    = {\n"
              "        {0x20, 0x00, 0x00, 0x00, 0x00, 0x3f},\n"
              "        {0x01, 0x01, 0x01, 0x01, 0x01, 0x01},\n"
              "};\n"
              "\n"
              "/* Row `row` (0 the top) of image `image` (0 the first), from flash on AVR. */\n"
              "static inline uint8_t vague_2_row(uint16_t image, uint8_t row)\n"
              "{\n"
              "#ifdef __AVR__\n"
              "    return pgm_read_byte(&vague_2[image][row]);\n"
              "#else\n"
              "    return vague_2[image][row];\n"
              "#endif\n"
              "}\n"
              "\n"
              "#endif /* MOTIFS_VAGUE_2_H */\n");

    // A chosen name replaces the one from the path. The array keeps its case, Wave, while the
    // macros are capitals, WAVE_COUNT.
    options.name = "Wave";
    ASSERT_TRUE(format_scene(two_images(), "my.scenes/vague-2.scn", options, bytes).ok());
    EXPECT_NE(bytes.find("static const uint8_t Wave[WAVE_COUNT][6]\n"), std::string::npos);
    EXPECT_NE(bytes.find("#ifndef MOTIFS_WAVE_H\n"), std::string::npos);
}

// C has no arrays of length zero, so a count of 0 or less is an error for this format alone; hex
// simply gives an empty file.
TEST(FormatsTest, CRefusesASceneWithoutImages) {
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-3}}) {
        SCOPED_TRACE(count);
        Scene scene;
        scene.Nombre_Images = count;
        FileResult result;
        EXPECT_EQ(format(scene, Format::C, &result), "");
        EXPECT_EQ(result.reason, "the scene has no image, and a C array needs one");
        EXPECT_EQ(result.line, 1); // the count's
        std::string bytes;
        ExportOptions options;
        options.format = Format::C;
        // The refusal must not depend on the line numbers: without them the scene is still turned
        // down.
        EXPECT_FALSE(format_scene(scene, "x.scn", options, bytes, nullptr).ok());
        // No result is passed, so format() also checks that hex accepts the scene; the empty text
        // is its success, not a failure.
        EXPECT_EQ(format(scene, Format::Hex), "");
    }
}

// The text formats promise 6-bit rows; a cell the object file adds in with another weight is
// refused there, by its line, while the pictures show it dark as the window does.
TEST(FormatsTest, TextFormatsRefuseCellsOtherThanZeroAndOne) {
    struct Case {
        int image, row, column, value, line;
    };
    const Case cases[] = {
        {1, 1, 0, 2, 74},   // 2 + 64 * 1 + 8 * 1 + 0
        {2, 6, 4, -1, 182}, // 2 + 128 + 48 + 4
        {1, 3, 2, 63, 92},
        {2, 4, 0, 1000, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("image " + std::to_string(c.image) + ", row " + std::to_string(c.row) +
                     ", column " + std::to_string(c.column));
        Scene scene = two_images();
        scene.cell(c.row, c.column, c.image) = static_cast<std::int16_t>(c.value);
        // A later bad cell does not hide the first.
        scene.cell(6, 5, 2) = 3;
        for (const Format chosen : {Format::C, Format::Hex, Format::Json}) {
            SCOPED_TRACE(format_name(chosen));
            FileResult result;
            EXPECT_EQ(format(scene, chosen, &result), "");
            EXPECT_EQ(result.line, c.line);
            EXPECT_EQ(result.reason, "image " + std::to_string(c.image) + ", row " +
                                         std::to_string(c.row) + ", column " +
                                         std::to_string(c.column) + ": the cell holds " +
                                         std::to_string(c.value) +
                                         ", but a 6-bit row value holds only cells of 0 and 1");
        }
        // These formats take the same scenes. Even the cell of 1000 fits the object file: at
        // weight 32 it makes 32000, and with the 1 from the last column 32001, still within a
        // signed 16-bit value.
        for (const Format chosen : {Format::Ldata, Format::Png, Format::Gif}) {
            SCOPED_TRACE(format_name(chosen));
            EXPECT_NE(format(scene, chosen), "");
        }
    }
}

TEST(FormatsTest, WhatTheObjectFileRefusesEveryFormatRefuses) {
    Scene above_100;
    // This count is too high for lines_of(), so the refusal is compared here with empty line
    // numbers, while the overflow case has real ones.
    above_100.Nombre_Images = 101;
    Scene overflow = two_images();
    overflow.cell(4, 0, 2) = 1024; // 32 * 1024 leaves 16 bits
    for (const Scene& scene : {above_100, overflow}) {
        std::string object;
        const SceneFileLines lines = lines_of(scene);
        // The object file's refusal is the model. Message, reason and line must match it in each
        // format, pictures included, so a scene is turned down in the same words whatever the user
        // asked for.
        const FileResult refused = format_object_file(scene, object, &lines);
        ASSERT_FALSE(refused.ok());
        for (const Format chosen : All_Formats) {
            SCOPED_TRACE(format_name(chosen));
            FileResult result;
            EXPECT_EQ(format(scene, chosen, &result), "");
            EXPECT_EQ(result.message(), refused.message());
            EXPECT_EQ(result.reason, refused.reason);
            EXPECT_EQ(result.line, refused.line);
        }
    }
}

TEST(ArrayNameTest, FromTheSceneFileName) {
    // Runs of other characters become one underscore and those at the ends are dropped. A name
    // starting with a digit gets "scene_" in front, a taken one gets "_scene" behind, and when
    // nothing is left the name is "scene". Only .scn is cut off, so "vague.v2.SCN" keeps its v2,
    // and ".scn" is a name rather than an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"vague.scn", "vague"},
        {"my.scenes/vague.v2.SCN", "vague_v2"},
        {"dir/sans_extension", "sans_extension"},
        {"a--b  c.scn", "a_b_c"},
        {"__x__.scn", "x"},
        {"\xc3\xa9t\xc3\xa9.scn", "ete"},
        {"2024.scn", "scene_2024"},
        {"-.scn", "scene"},
        {".scn", "scn"},
        {"int.scn", "int_scene"},
        {"class.scn", "class_scene"},
        {"uint8_t.scn", "uint8_t_scene"},
        {"INT8_MAX.scn", "INT8_MAX_scene"},
        {"PROGMEM.scn", "PROGMEM_scene"},
        {"main.scn", "main_scene"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(array_name_from_path(path), name);
        // A derived name is never checked by the user, so it must pass the same test as one given
        // with --name.
        EXPECT_TRUE(is_array_name(array_name_from_path(path)));
    }
}

TEST(ArrayNameTest, ChosenNamesMustBeIdentifiersOfBothLanguages) {
    // INT8, uint8 and integer come close to reserved names without being any, which shows that
    // whole names are compared and not their beginnings.
    for (const char* name : {"wave", "Wave2", "a_b_c", "x", "INT8", "uint8", "integer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_array_name(name));
    }
    for (const char* name :
         {"",         "2a",       "_a",       "a__b",    "a_",       "a-b",     "a b",
          "\xc3\xa9", "int",      "class",    "new",     "restrict", "uint8_t", "size_t",
          "INT8_MAX", "UINT16_C", "SIZE_MAX", "PROGMEM", "NULL",     "main"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_array_name(name));
    }
}

// Accented letters become their plain letters, whether the name is composed or decomposed (as
// some systems store it); signs among them stay separators.
TEST(ArrayNameTest, AccentedLettersBecomePlain) {
    // Some literals are split after an escape because \x takes every hex digit that follows:
    // "\x9fe" would be read as one escape, not as a byte and the letter e. The sign × separates,
    // so "2×3" gives 2_3 and then scene_2_3 for its leading digit.
    const std::pair<const char*, const char*> cases[] = {
        {"\xc3\xa9t\xc3\xa9.scn", "ete"},   // U+00E9, composed
        {"e\xcc\x81te\xcc\x81.scn", "ete"}, // e and U+0301, decomposed
        {"\xc3\x86r\xc3\xb8.scn", "AEro"},  // Æ, ø
        {"Stra\xc3\x9f"
         "e.scn",
         "Strasse"}, // ß
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba.scn",
         "Lodz"},                       // Ł, ó, ź: Latin Extended-A
        {"\xc5\x93uvre.scn", "oeuvre"}, // œ
        {"2\xc3\x97"
         "3.scn",
         "scene_2_3"}, // × is a sign, not a letter
        {"caf\xc3\xa9 cr\xc3\xa8me.scn", "cafe_creme"},
        {"\xe6\x97\xa5.scn", "scene"}, // no plain letter to give
        {"\xc3.scn", "scene"},         // a cut sequence
        {"\xc3\xa9linux.scn", "elinux"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(array_name_from_path(path), name);
        EXPECT_TRUE(is_array_name(array_name_from_path(path)));
    }
}

// Names a compiler predefines, <stdint.h> or <limits.h> defines, or an Arduino sketch already
// has, are taken, as are those whose macros (NAME_COUNT) would be.
TEST(ArrayNameTest, NamesACompilerOrTheArduinoCoreOwnAreTaken) {
    const std::pair<const char*, const char*> from_files[] = {
        {"linux.scn", "linux_scene"},   {"unix.scn", "unix_scene"},
        {"typeof.scn", "typeof_scene"}, {"loop.scn", "loop_scene"},
        {"setup.scn", "setup_scene"},   {"Serial.scn", "Serial_scene"},
        {"i386.scn", "i386_scene"},     {"interface.scn", "interface_scene"},
        {"LOW.scn", "LOW_scene"},       {"B1010.scn", "B1010_scene"},
    };
    for (const auto& [path, name] : from_files) {
        SCOPED_TRACE(path);
        EXPECT_EQ(array_name_from_path(path), name);
    }
    // The list mixes keywords, compiler macros, limits, library functions and Arduino names, each
    // kind represented by a few, so that dropping a whole group from the check is noticed.
    for (const char* name :
         {"linux",   "unix",       "i386",         "typeof",    "typeof_unqual", "alignas",
          "bool",    "INT8_WIDTH", "BOOL_WIDTH",   "CHAR_BIT",  "LLONG_WIDTH",   "PATH_MAX",
          "setup",   "loop",       "digitalWrite", "delay",     "millis",        "Serial",
          "Serial1", "HIGH",       "LOW",          "A0",        "LED_BUILTIN",   "B1010",
          "byte",    "word",       "String",       "interface", "Arduino_h",     "sin",
          "free",    "memcpy",     "M_PI",         "NAN",       "PORTB",         "SREG",
          "UDR0",    "ISR",        "cli",          "sei"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_array_name(name));
    }
    // Near misses that stay free: another case, a longer word, or B102, which is no binary
    // constant because of its 2.
    for (const char* name :
         {"Linux", "unixes", "loops", "Setup", "serial", "high", "B102", "sine", "PORTZ"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_array_name(name));
    }
}

} // namespace
} // namespace motifs
