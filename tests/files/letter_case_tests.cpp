/*
 * Checks which file a save or a read picks when names differ only in letter case. One table of
 * directory contents drives both kinds of save through function pointers, each case in a fresh
 * temporary directory, and the bytes on disk show which file was replaced. Reading is the
 * opposite: it takes the exact name or fails. The cases need a file system that tells letter case
 * apart, since names such as vague.scn and vague.SCN must exist side by side.
 */
#include "files/letter_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "files/object_file.h"
#include "files/scene_file.h"
#include "scene/paths.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::list_directory;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr char Old[] = "old bytes";

// A one-image scene named vague in `directory`, its top-left cell lit.
Scene vague_scene(const std::string& directory) {
    // The image count is left at its default, which the last test reads back as 1.
    Scene scene;
    scene.Chemin = directory;
    scene.Nom_Scene = "vague";
    scene.cell(1, 0, 1) = 1;
    return scene;
}

// The tables fill this by position, so the order of the fields matters.
struct WriteCase {
    const char* what;
    std::vector<std::string> files; // present before, each holding Old
    std::vector<std::string> dirs;  // directories present before
    std::string written;            // the file that must hold the new bytes; empty: refused
};

// Which file a save by the rule's name replaces, for the scene file and the object file alike.
void check_writes(const std::string& extension, const std::vector<WriteCase>& cases,
                  FileResult (*write)(const Scene&), std::string (*expected)(const Scene&)) {
    // The extension only labels the trace; the names come from the cases. A failed ASSERT leaves
    // this function, so the cases after it don't run.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " (" + extension + ")");
        TempDir here;
        for (const std::string& name : c.files) {
            write_file(here.file(name), Old);
        }
        for (const std::string& name : c.dirs) {
            ASSERT_EQ(::mkdir(here.file(name).c_str(), 0700), 0);
        }
        // Taken after the setup and before the save, so that a refused save can be shown to add,
        // remove or rename nothing, a temporary file included.
        const std::string listed_before = list_directory(here.path());
        const Scene scene = vague_scene(here.path());
        const FileResult result = write(scene);
        if (c.written.empty()) {
            ASSERT_FALSE(result.ok());
            EXPECT_NE(result.reason.find("several files have its name up to letter case"),
                      std::string::npos)
                << result.reason;
            EXPECT_EQ(list_directory(here.path()), listed_before);
            for (const std::string& name : c.files) {
                EXPECT_EQ(read_file(here.file(name)), Old) << name;
            }
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.message();
        // The result must carry the name really written, such as vague.SCN, and not the one the
        // scene's own name would give.
        EXPECT_EQ(result.path, here.file(c.written));
        EXPECT_EQ(read_file(here.file(c.written)), expected(scene));
        for (const std::string& name : c.files) {
            if (name != c.written) {
                EXPECT_EQ(read_file(here.file(name)), Old) << name;
            }
        }
    }
}

// Gives the object formatter, which fills an argument and returns a result, the same signature as
// format_scene_file, so check_writes can take either. EXPECT is used because ASSERT can't be used
// in a function that returns a value.
std::string object_bytes(const Scene& scene) {
    std::string bytes;
    EXPECT_TRUE(format_object_file(scene, bytes).ok());
    return bytes;
}

// The nearest name wins: first the exact one, then one whose extension alone differs, then one
// whose stem differs too. With VAGUE.scn and vague.SCN present, a save of vague.scn therefore goes
// to vague.SCN. VAGUE.SCN and Vague.scn both differ in the stem, so neither is nearer and the save
// is refused.
std::vector<WriteCase> cases_for(const std::string& lower, const std::string& upper) {
    return {
        {"no file of that name", {}, {}, "vague" + lower},
        {"the exact name", {"vague" + lower, "vague" + upper}, {}, "vague" + lower},
        {"only another letter case", {"vague" + upper}, {}, "vague" + upper},
        {"the whole name in another case", {"VAGUE" + upper}, {}, "VAGUE" + upper},
        {"the extension alone differing wins",
         {"VAGUE" + lower, "vague" + upper},
         {},
         "vague" + upper},
        {"several equally near", {"VAGUE" + upper, "Vague" + lower}, {}, ""},
        {"a directory is no match", {}, {"vague" + upper}, "vague" + lower},
    };
}

TEST(LetterCaseTest, SaveReplacesTheOneFileOfItsNameInAnyLetterCase) {
    check_writes(Scene_Extension, cases_for(".scn", ".SCN"), Sauver_Scene, format_scene_file);
}

TEST(LetterCaseTest, GenerateFileReplacesTheOneFileOfItsNameInAnyLetterCase) {
    check_writes(Object_Extension, cases_for(".txt", ".TXT"), Generer_Fichier_Objet, object_bytes);
}

// A file the user named is read as named: never another one of its name in another case.
TEST(LetterCaseTest, ANamedFileIsReadAsNamed) {
    TempDir here;
    Scene two = vague_scene(here.path());
    // Two images here against one in the other file: the count alone tells which of the two was
    // read.
    two.Nombre_Images = 2;
    write_file(here.file("Vague.SCN"), format_scene_file(two));
    write_file(here.file("Vague.scn"), format_scene_file(vague_scene(here.path())));

    Scene scene;
    ASSERT_TRUE(read_named_scene_file(here.file("Vague.SCN"), scene).ok());
    EXPECT_EQ(scene.Nombre_Images, 2);
    ASSERT_TRUE(read_named_scene_file(here.file("Vague.scn"), scene).ok());
    EXPECT_EQ(scene.Nombre_Images, 1);

    // Two files match VAGUE.SCN up to letter case, yet the read must fail and leave the scene it
    // was given unchanged.
    const Scene before = scene;
    const FileResult missing = read_named_scene_file(here.file("VAGUE.SCN"), scene);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.reason, "file not found");
    EXPECT_EQ(scene, before);
}

} // namespace
} // namespace motifs
