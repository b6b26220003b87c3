/*
 * Converts scene files to object files in a temporary directory and checks two refusals: an object
 * file that would land on its own scene, and a second scene bound for an object file that another
 * scene of the run has taken. Both must hold when a file is reached through a symbolic link, so
 * the tests give one file several names. The conversions of a run share one ObjectFileWriter,
 * which may hold output back until finish(), so that call comes before the object file is read.
 * RunOutputs, which tells what scene a file was written from, is also tested alone over a long
 * run.
 */
#include "export/scene_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "files/object_file.h"
#include "files/scene_file.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A scene of one image whose only lit cell is row 1, column `column`.
Scene scene_lit_at(int column) {
    Scene scene;
    // The column is what tells one scene's bytes from another's in the tests below.
    scene.cell(1, column, 1) = 1;
    return scene;
}

std::string object_bytes(const Scene& scene) {
    std::string bytes;
    EXPECT_TRUE(format_object_file(scene, bytes).ok());
    return bytes;
}

struct Conversion {
    bool converted = false;
    std::string printed; // on standard error
};

Conversion convert(const std::string& input, const std::string& output, ObjectFileWriter& writer) {
    ::testing::internal::CaptureStderr();
    Conversion run;
    run.converted = export_scene(input, output, writer);
    // This also ends the capture. GoogleTest allows one capture of standard error at a time, so
    // each must be closed before the next conversion starts one.
    run.printed = ::testing::internal::GetCapturedStderr();
    return run;
}

class SceneExport : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir.file("vague.txt"), format_scene_file(scene_lit_at(0)));
        // The link's text is relative and is resolved from the directory the link is in, so it
        // leads to vague.txt wherever the temporary directory lies.
        ASSERT_EQ(::symlink("vague.txt", dir.file("link.txt").c_str()), 0);
    }

    TempDir dir;
};

TEST_F(SceneExport, RefusesAnObjectFileThatWouldReplaceItsOwnScene) {
    const std::string scene = dir.file("vague.txt");
    const std::string before = read_file(scene);
    // The same file by its name, through a link, and as a link named as the scene.
    const struct {
        std::string input;
        std::string output;
    } table[] = {
        {scene, scene},
        {scene, dir.file("link.txt")},
        {dir.file("link.txt"), scene},
        {dir.file("link.txt"), dir.file("link.txt")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.input + " -> " + row.output);
        // A fresh writer for each row keeps the pairs apart, as one that remembered earlier
        // outputs could bring in the other refusal.
        ObjectFileWriter writer;
        const Conversion run = convert(row.input, row.output, writer);
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(run.converted);
        // The message repeats both paths as they were given, not the file the links lead to.
        EXPECT_EQ(run.printed, "motifs-export: " + row.input + ": the object file \"" + row.output +
                                   "\" would replace the scene file\n");
        EXPECT_EQ(read_file(scene), before);
    }
    EXPECT_EQ(testing::list_directory(dir.path()), "link.txt\nvague.txt\n");
}

TEST_F(SceneExport, RefusesASecondSceneBoundForAnObjectFileOfTheRun) {
    write_file(dir.file("a.scn"), format_scene_file(scene_lit_at(1)));
    write_file(dir.file("b.scn"), format_scene_file(scene_lit_at(2)));
    ASSERT_EQ(::symlink("out.txt", dir.file("again.txt").c_str()), 0);
    // Still in the batch, and written already: the same refusal either way.
    for (const bool finished_between : {false, true}) {
        // The second pass removes what the first one wrote, so out.txt is absent at the start of
        // both and again.txt is a dangling link until the object file is written.
        SCOPED_TRACE(finished_between ? "written already" : "in the batch");
        ::unlink(dir.file("out.txt").c_str());
        ObjectFileWriter writer;
        ASSERT_TRUE(convert(dir.file("a.scn"), dir.file("out.txt"), writer).converted);
        if (finished_between) {
            ASSERT_TRUE(writer.finish());
        }
        for (const std::string& output : {dir.file("out.txt"), dir.file("again.txt")}) {
            const Conversion run = convert(dir.file("b.scn"), output, writer);
            EXPECT_FALSE(run.converted);
            EXPECT_EQ(run.printed, "motifs-export: " + dir.file("b.scn") + ": its object file \"" +
                                       output + "\" is that of \"" + dir.file("a.scn") +
                                       "\", written before in this run\n");
        }
        EXPECT_TRUE(writer.finish());
        // The lit cell is in column 1, as in a.scn; column 2 would mean that b.scn had replaced
        // it.
        EXPECT_EQ(read_file(dir.file("out.txt")), object_bytes(scene_lit_at(1)));
    }
}

TEST_F(SceneExport, RunOutputsFindsEveryFileOfALongRunByAnyName) {
    // More files than are kept unsorted, so that the lookup goes through sorted and recent ones.
    constexpr int Files = 700;
    RunOutputs outputs;
    for (int i = 0; i < Files; ++i) {
        const std::string name = dir.file("o" + std::to_string(i));
        write_file(name, "");
        outputs.add(name, "scene " + std::to_string(i));
    }
    // The first and last files and those around 256 and 512, where a lookup in sorted blocks could
    // slip by one.
    for (const int i : {0, 1, 255, 256, 257, 511, 512, 600, Files - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outputs.written_from(dir.file("o" + std::to_string(i))),
                  "scene " + std::to_string(i));
    }
    ASSERT_EQ(::symlink("o300", dir.file("to300").c_str()), 0);
    EXPECT_EQ(outputs.written_from(dir.file("to300")), "scene 300");
    // A file that exists but was not added, and a name with no file behind it, both give no scene.
    EXPECT_EQ(outputs.written_from(dir.file("vague.txt")), std::nullopt);
    EXPECT_EQ(outputs.written_from(dir.file("missing")), std::nullopt);
    // Of two entries for one file, the first.
    outputs.add(dir.file("o5"), "later");
    EXPECT_EQ(outputs.written_from(dir.file("o5")), "scene 5");
}

} // namespace
} // namespace motifs
