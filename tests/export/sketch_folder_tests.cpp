// The sketch folder whole or not at all: each system call of its write failed in turn, and the
// run ended without a word at each call in turn, as a kill or a power cut would end it. The
// folder always holds the old pair or the new one and everything else it held, and the next run
// takes back what a killed one left.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/scene_export.h"
#include "files/scene_file.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::list_directory;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct Failing {
    int fail_at = 0;
    int calls = 0;
    int error = EIO;
    bool end_run = false; // the run ends there, as by SIGKILL, instead of the call failing
    std::vector<std::string> made;
};
Failing g_failing;

int failing_filter(const char* call) {
    g_failing.made.emplace_back(call);
    if (++g_failing.calls != g_failing.fail_at) {
        return 0;
    }
    if (g_failing.end_run) {
        ::_exit(9);
    }
    return g_failing.error;
}

Scene scene_lit_at(int column) {
    Scene scene;
    scene.cell(1, column, 1) = 1;
    return scene;
}

ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool export_sketch(const std::string& scene, const std::string& folder) {
    ExportOptions options;
    options.format = Format::Arduino;
    ObjectFileWriter writer;
    bool written = export_scene(scene, folder, writer, options);
    return writer.finish() && written;
}

// A parent folder with the scene and, unless `fresh`, the sketch folder "wave" written from
// an older scene, holding a file and a folder of the user's too.
struct Sketch {
    TempDir root;
    std::string folder = root.file("wave");
    std::string old_header, old_sketch, new_header, new_sketch;
    ino_t old_header_inode = 0, old_sketch_inode = 0;

    explicit Sketch(bool fresh) {
        write_file(root.file("new.scn"), format_scene_file(scene_lit_at(4)));
        if (!fresh) {
            write_file(root.file("old.scn"), format_scene_file(scene_lit_at(1)));
            EXPECT_TRUE(export_sketch(root.file("old.scn"), folder));
            ::mkdir((folder + "/data").c_str(), 0755);
            write_file(folder + "/data/tune.txt", "la\n");
            write_file(folder + "/notes.txt", "notes\n");
            old_header = read_file(folder + "/wave.h");
            old_sketch = read_file(folder + "/wave.ino");
            old_header_inode = inode_of(folder + "/wave.h");
            old_sketch_inode = inode_of(folder + "/wave.ino");
        }
        // What an uninterrupted run writes.
        TempDir other;
        write_file(other.file("new.scn"), format_scene_file(scene_lit_at(4)));
        EXPECT_TRUE(export_sketch(other.file("new.scn"), other.file("wave")));
        new_header = read_file(other.file("wave/wave.h"));
        new_sketch = read_file(other.file("wave/wave.ino"));
    }

    // The folder holds the old pair or the new one, and the user's own files; "old", "new" or
    // "none" (no folder), or what is wrong.
    // The inodes tell the pairs apart where their bytes do not (the sketch's own file is the
    // same for both scenes) but only within one run: a later one may be given a freed number.
    std::string state(bool user_files_may_be_aside, bool by_inode = true) const {
        if (!std::filesystem::exists(folder)) {
            return old_header.empty() ? "none" : "the folder is gone";
        }
        const std::string header = read_file(folder + "/wave.h");
        const std::string sketch = read_file(folder + "/wave.ino");
        std::string pair;
        if (!old_header.empty() && header == old_header && sketch == old_sketch &&
            inode_of(folder + "/wave.h") == old_header_inode &&
            inode_of(folder + "/wave.ino") == old_sketch_inode) {
            pair = "old";
        } else if (header == new_header && sketch == new_sketch &&
                   (!by_inode || (inode_of(folder + "/wave.h") != old_header_inode &&
                                  inode_of(folder + "/wave.ino") != old_sketch_inode))) {
            pair = "new";
        } else {
            return "a torn pair: " + list_directory(folder);
        }
        if (!old_header.empty()) {
            if (read_file(folder + "/notes.txt") != "notes\n") {
                return "notes.txt lost";
            }
            const bool aside = !std::filesystem::exists(folder + "/data");
            if (!(aside && user_files_may_be_aside) &&
                read_file(folder + "/data/tune.txt") != "la\n") {
                return "data/ lost";
            }
        }
        return pair;
    }

    // What lies beside the folder and in it that no user made.
    std::string leftovers() const {
        std::string found;
        for (const std::string& listing :
             {list_directory(root.path()),
              std::filesystem::exists(folder) ? list_directory(folder) : std::string()}) {
            if (listing.find(".motifs-") != std::string::npos) {
                found += listing;
            }
        }
        return found;
    }
};

// The calls of an uninterrupted run, counted through the filter.
int calls_of_a_run(bool fresh) {
    Sketch sketch(fresh);
    g_failing = {};
    system_calls::set_filter(failing_filter);
    EXPECT_TRUE(export_sketch(sketch.root.file("new.scn"), sketch.folder));
    system_calls::set_filter(nullptr);
    EXPECT_EQ(sketch.state(false), "new");
    return g_failing.calls;
}

TEST(SketchFolder, EachFailedCallLeavesTheOldSketchOrTheWholeNewOne) {
    for (const bool fresh : {true, false}) {
        for (const int error : {EIO, EINVAL}) {
            SCOPED_TRACE(std::string(fresh ? "a new folder" : "over a folder") + ", " +
                         std::strerror(error));
            const int calls = calls_of_a_run(fresh);
            ASSERT_GT(calls, 10);
            for (int fail_at = 1; fail_at <= calls; ++fail_at) {
                Sketch sketch(fresh);
                ::testing::internal::CaptureStderr();
                g_failing = {fail_at, 0, error, false, {}};
                system_calls::set_filter(failing_filter);
                const bool written = export_sketch(sketch.root.file("new.scn"), sketch.folder);
                system_calls::set_filter(nullptr);
                const std::string said = ::testing::internal::GetCapturedStderr();
                SCOPED_TRACE("call " + std::to_string(fail_at) + ", " +
                             g_failing.made[static_cast<std::size_t>(fail_at) - 1] + ": " + said);
                const std::string state = sketch.state(false);
                // A failure that the run could go around (the flush of a folder that is only
                // a warning, an exchange the file system lacks) still writes it all.
                EXPECT_EQ(state, written ? "new" : fresh ? "none" : "old");
                EXPECT_EQ(sketch.leftovers(), "");
            }
        }
    }
}

// The run ended at each call in turn, in a child process, as SIGKILL or a power cut would end
// it: the pair is old or new, the user's folder is in the sketch folder or in what the run left
// beside it; the next run writes the sketch, brings that folder back and leaves nothing else.
TEST(SketchFolder, ARunEndedAtEachCallIsTidiedByTheNext) {
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "a new folder" : "over a folder");
        const int calls = calls_of_a_run(fresh);
        int ended_mid_way = 0;
        for (int end_at = 1; end_at <= calls; ++end_at) {
            SCOPED_TRACE("ended at call " + std::to_string(end_at));
            Sketch sketch(fresh);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::testing::internal::CaptureStderr();
                g_failing = {end_at, 0, 0, true, {}};
                system_calls::set_filter(failing_filter);
                export_sketch(sketch.root.file("new.scn"), sketch.folder);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ended_mid_way += WIFEXITED(status) && WEXITSTATUS(status) == 9 ? 1 : 0;
            const std::string state = sketch.state(true);
            EXPECT_TRUE(state == "old" || state == "new" || state == "none") << state;

            EXPECT_TRUE(export_sketch(sketch.root.file("new.scn"), sketch.folder));
            EXPECT_EQ(sketch.state(false, false), "new");
            EXPECT_EQ(sketch.leftovers(), "");
        }
        EXPECT_EQ(ended_mid_way, calls);
    }
}

// The scene kept in the sketch folder under either of the sketch's own names: the run refuses,
// before the folder is replaced, and the scene stays.
TEST(SketchFolder, ASceneNamedAsEitherFileOfTheSketchIsRefused) {
    for (const char* file : {"wave.ino", "wave.h"}) {
        SCOPED_TRACE(file);
        TempDir root;
        ASSERT_EQ(::mkdir(root.file("wave").c_str(), 0755), 0);
        const std::string scene = root.file("wave/") + file;
        const std::string bytes = format_scene_file(scene_lit_at(2));
        write_file(scene, bytes);
        ::testing::internal::CaptureStderr();
        const bool written = export_sketch(scene, root.file("wave"));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        EXPECT_NE(said.find("would replace the scene file"), std::string::npos) << said;
        EXPECT_EQ(read_file(scene), bytes);
        EXPECT_EQ(list_directory(root.path()), "wave\n");
    }
}

// A file system without the exchange, or without hard links (FAT on a card or a stick): the
// sketch is still written, the other way, and the folder keeps the user's files.
struct Lacking {
    const char* call;
    int error;
};
const Lacking* g_lacking = nullptr;
std::size_t g_lacking_count = 0;

int lacking_filter(const char* call) {
    for (std::size_t i = 0; i < g_lacking_count; ++i) {
        if (std::strcmp(call, g_lacking[i].call) == 0) {
            return g_lacking[i].error;
        }
    }
    return 0;
}

TEST(SketchFolder, AFileSystemWithoutTheExchangeOrLinksStillGetsTheSketch) {
    const Lacking no_exchange[] = {{"renameat2", EINVAL}};
    const Lacking no_links[] = {{"linkat", EPERM}, {"open_tmpfile", EOPNOTSUPP}};
    const struct {
        const char* name;
        const Lacking* lacking;
        std::size_t count;
    } table[] = {
        {"no exchange", no_exchange, std::size(no_exchange)},
        {"no hard links", no_links, std::size(no_links)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Sketch sketch(false);
        g_lacking = row.lacking;
        g_lacking_count = row.count;
        ::testing::internal::CaptureStderr();
        system_calls::set_filter(lacking_filter);
        const bool written = export_sketch(sketch.root.file("new.scn"), sketch.folder);
        system_calls::set_filter(nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(written) << said;
        EXPECT_EQ(sketch.state(false, false), "new");
        EXPECT_EQ(sketch.leftovers(), "");
    }
}

// Another folder put in the sketch folder's place before each system call of the run in turn,
// as another program might: whichever folder the run finds, no file of the other is lost.
struct Replaced {
    int replace_at = 0;
    int calls = 0;
    std::string folder;
};
Replaced g_replaced;

int replacing_filter(const char* /*call*/) {
    if (++g_replaced.calls == g_replaced.replace_at) {
        const std::string& folder = g_replaced.folder;
        if (::rename(folder.c_str(), (folder + ".moved").c_str()) != 0 ||
            ::mkdir(folder.c_str(), 0755) != 0) {
            ADD_FAILURE() << "the replacement failed: " << std::strerror(errno);
        }
        write_file(folder + "/mine.txt", "mine\n");
    }
    return 0;
}

TEST(SketchFolder, AFolderPutInItsPlaceMidWayKeepsItsFiles) {
    int calls = 0;
    {
        Sketch sketch(false);
        g_replaced = {0, 0, sketch.folder};
        system_calls::set_filter(replacing_filter);
        EXPECT_TRUE(export_sketch(sketch.root.file("new.scn"), sketch.folder));
        system_calls::set_filter(nullptr);
        calls = g_replaced.calls;
    }
    ASSERT_GT(calls, 10);
    for (int replace_at = 1; replace_at <= calls; ++replace_at) {
        SCOPED_TRACE("replaced before call " + std::to_string(replace_at));
        Sketch sketch(false);
        g_replaced = {replace_at, 0, sketch.folder};
        ::testing::internal::CaptureStderr();
        system_calls::set_filter(replacing_filter);
        export_sketch(sketch.root.file("new.scn"), sketch.folder);
        system_calls::set_filter(nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        SCOPED_TRACE(said);
        EXPECT_EQ(read_file(sketch.folder + "/mine.txt"), "mine\n");
        EXPECT_EQ(read_file(sketch.folder + ".moved/notes.txt"), "notes\n");
    }
}

} // namespace
} // namespace motifs
