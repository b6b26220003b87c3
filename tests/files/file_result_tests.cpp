#include "files/file_result.h"

#include <gtest/gtest.h>

#include <string>

namespace motifs {
namespace {

TEST(FileResultTest, MessageSaysWhatFailedWhereAndWhy) {
    struct Case {
        FileResult result;
        std::string message;
    };
    const Case cases[] = {
        {FileResult::failure(FileAction::Read, "/d/vague.scn", "file not found"),
         "Cannot read \"/d/vague.scn\": file not found."},
        {FileResult::failure(FileAction::Read, "/d/vague.scn", "\"x\" is not an integer", 12),
         "Cannot read \"/d/vague.scn\", line 12: \"x\" is not an integer."},
        {FileResult::failure(FileAction::Write, "/d/vague.txt", "Permission denied"),
         "Cannot write \"/d/vague.txt\": Permission denied."},
        // A write's line belongs to the scene file, not to the file written: it is not shown.
        {FileResult::failure(FileAction::Write, "/d/vague.txt", "image 1, row 2: too big", 82),
         "Cannot write \"/d/vague.txt\": image 1, row 2: too big."},
        // Bytes read from memory have a line but no file.
        {FileResult::failure(FileAction::Read, {}, "\"x\" is not an integer", 2),
         "Line 2: \"x\" is not an integer."},
        {FileResult::failure(FileAction::Write, {}, "the image count 101 is above 100"),
         "the image count 101 is above 100."},
        {FileResult::success("/d/vague.scn"), ""},
        {FileResult{FileAction::Write, "/d/vague.txt", 0, {}, "the change may not survive a crash"},
         "\"/d/vague.txt\" is written, but the change may not survive a crash."},
        // A name that could forge a second line is quoted, and its own quotes are the only ones.
        {FileResult::failure(FileAction::Read, "/d/a\nCannot read b", "file not found"),
         "Cannot read '/d/a'$'\\n''Cannot read b': file not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.result.message(), c.message);
    }
}

TEST(FileResultTest, CountLimitText) {
    EXPECT_EQ(image_count_above_limit(101), "the image count 101 is above 100");
    EXPECT_EQ(image_count_above_limit(32767), "the image count 32767 is above 100");
}

TEST(FileResultTest, PlainNamesAreShownAsTheyAre) {
    for (const std::string name :
         {"", "vague.scn", "/home/user/Sans_Nom.SCN.scn", "a b", "it's", "\"quoted\"",
          "\xC3\xA9t\xC3\xA9.scn", "\xE2\x82\xAC", "~!$*?"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(needs_quoting(name));
        EXPECT_EQ(file_name_for_message(name), name);
    }
}

// The forms coreutils gives with --quoting-style=shell-escape, so that the name can be pasted
// back into a shell.
TEST(FileResultTest, NamesThatCouldForgeTextAreQuotedTheGnuWay) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"a\nb", "'a'$'\\n''b'"},
        {"\n", "''$'\\n'"},
        {"x\t", "'x'$'\\t'"},
        {"\x1B[31mred", "''$'\\033''[31mred'"},
        {"it's\r", "'it'\\''s'$'\\r'"},
        {"\a\b\v\f", "''$'\\a\\b\\v\\f'"},
        {"del\x7F", "'del'$'\\177'"},
        // Bytes that are no UTF-8: a stray continuation, a cut sequence, an overlong form.
        {"\xFF.scn", "''$'\\377''.scn'"},
        {"\x80", "''$'\\200'"},
        {"cut\xC3", "'cut'$'\\303'"},
        {"\xC0\xAF", "''$'\\300\\257'"},
        {"\xED\xA0\x80", "''$'\\355\\240\\200'"}, // a surrogate
        // A C1 control, and a right-to-left override that would turn the text around.
        {"\xC2\x9B"
         "2J",
         "''$'\\302\\233''2J'"},
        {"evil\xE2\x80\xAEnacs.scn", "'evil'$'\\342\\200\\256''nacs.scn'"},
        {"line\xE2\x80\xA8sep", "'line'$'\\342\\200\\250''sep'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_TRUE(needs_quoting(c.name));
        EXPECT_EQ(file_name_for_message(c.name), c.shown);
    }
}

} // namespace
} // namespace motifs
