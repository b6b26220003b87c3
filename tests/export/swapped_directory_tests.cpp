// Both programs with their output's directory swapped for a link to the input's directory: once
// before each system call of a run in turn, and at random moments by a thread that swaps without
// pause. The input is never replaced by its own output, whenever the swap comes.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/formats.h"
#include "export/import_write.h"
#include "export/scene_export.h"
#include "files/scene_file.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

Scene scene_lit_at(int column) {
    Scene scene;
    scene.cell(1, column, 1) = 1;
    return scene;
}

// One program's run, from the input's path and the output's.
struct Program {
    const char* name;
    const char* input_name; // in the input's directory; the output takes the same name
    std::function<std::string()> input_bytes;
    // True when the run wrote its output; what it printed or returned goes to `said`.
    std::function<bool(const std::string& input, const std::string& output, std::string& said)> run;
};

std::string png_of(const Scene& scene) {
    ExportOptions options;
    options.format = Format::Png;
    options.scale = 1;
    std::string bytes;
    EXPECT_TRUE(format_scene(scene, "p.png", options, bytes).ok());
    return bytes;
}

const Program Programs[] = {
    {"motifs-export", "s.scn", [] { return format_scene_file(scene_lit_at(2)); },
     [](const std::string& input, const std::string& output, std::string& said) {
         ::testing::internal::CaptureStderr();
         ObjectFileWriter writer;
         bool written = export_scene(input, output, writer);
         written = writer.finish() && written;
         said = ::testing::internal::GetCapturedStderr();
         return written;
     }},
    {"motifs-import", "p.png", [] { return png_of(scene_lit_at(3)); },
     [](const std::string& input, const std::string& output, std::string& said) {
         const FileResult result = import_scene_file({input}, {}, output);
         said = result.ok() ? result.warning : result.message();
         return result.ok();
     }},
};

// The swap: `aimed`, the output's directory, moved aside and a link to `other` in its place.
struct Swap {
    int swap_at = 0;
    int calls = 0;
    std::string root;
};
Swap g_swap;

int swapping_filter(const char* /*call*/) {
    if (++g_swap.calls == g_swap.swap_at) {
        const std::string aimed = g_swap.root + "/aimed";
        if (::rename(aimed.c_str(), (aimed + ".moved").c_str()) != 0 ||
            ::symlink("other", aimed.c_str()) != 0) {
            ADD_FAILURE() << "the swap failed: " << std::strerror(errno);
        }
    }
    return 0;
}

// Before each call of a run in turn, with the output's directory empty and holding an old
// output: the input stays as it was, and a run that swapped before it found the directory
// refuses, saying why.
TEST(SwappedDirectory, BeforeEachSystemCallTheInputIsNeverTheOutput) {
    for (const Program& program : Programs) {
        for (const bool old_output : {false, true}) {
            SCOPED_TRACE(std::string(program.name) + (old_output ? ", an old output" : ""));
            const std::string input_bytes = program.input_bytes();
            const auto set_up = [&](const TempDir& root) {
                ASSERT_EQ(::mkdir(root.file("aimed").c_str(), 0755), 0);
                ASSERT_EQ(::mkdir(root.file("other").c_str(), 0755), 0);
                write_file(root.file("other/") + program.input_name, input_bytes);
                if (old_output) {
                    write_file(root.file("aimed/") + program.input_name, "old\r\n");
                }
            };
            const auto run = [&](const TempDir& root, int swap_at, std::string& said) {
                g_swap = {swap_at, 0, root.path()};
                system_calls::set_filter(swapping_filter);
                const bool written = program.run(root.file("other/") + program.input_name,
                                                 root.file("aimed/") + program.input_name, said);
                system_calls::set_filter(nullptr);
                return written;
            };
            int calls = 0;
            {
                TempDir root;
                set_up(root);
                std::string said;
                EXPECT_TRUE(run(root, 0, said)) << said;
                calls = g_swap.calls;
            }
            ASSERT_GT(calls, 5);
            int refused = 0;
            int written_count = 0;
            for (int swap_at = 1; swap_at <= calls + 1; ++swap_at) {
                TempDir root;
                set_up(root);
                std::string said;
                const bool written = run(root, swap_at, said);
                SCOPED_TRACE("swapped before call " + std::to_string(swap_at) + ": " + said);
                EXPECT_EQ(read_file(root.file("other/") + program.input_name), input_bytes);
                if (written) {
                    ++written_count;
                } else {
                    ++refused;
                    EXPECT_NE(said.find("would replace"), std::string::npos);
                }
            }
            // Both ends of the race were met: a swap before the directory was found, and after.
            EXPECT_GT(refused, 0);
            EXPECT_GT(written_count, 0);
        }
    }
}

// A thread exchanges the output's directory with a link to the input's without pause while the
// program runs 2,000 times (or for a minute, whichever ends first): no input is lost, and both
// ends of the race come up.
TEST(SwappedDirectory, RacingSwapsLoseNoInput) {
    constexpr int Runs = 2000;
    constexpr auto Time_Max = std::chrono::seconds(60);
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
        TempDir root;
        ASSERT_EQ(::mkdir(root.file("aimed").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(root.file("other").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("other", root.file("link").c_str()), 0);
        const std::string input = root.file("other/") + program.input_name;
        const std::string input_bytes = program.input_bytes();
        write_file(input, input_bytes);

        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const std::string aimed = root.file("aimed");
            const std::string link = root.file("link");
            while (!stop.load(std::memory_order_relaxed)) {
                ::renameat2(AT_FDCWD, aimed.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
            }
        });
        int lost = 0;
        int refused = 0;
        int written = 0;
        int runs = 0;
        const auto start = std::chrono::steady_clock::now();
        for (; runs < Runs && std::chrono::steady_clock::now() - start < Time_Max; ++runs) {
            std::string said;
            if (program.run(input, root.file("aimed/") + program.input_name, said)) {
                ++written;
            } else if (said.find("would replace") != std::string::npos) {
                ++refused;
            }
            if (read_file(input) != input_bytes) {
                ++lost;
                write_file(input, input_bytes);
            }
        }
        stop = true;
        swapper.join();
        std::printf("%s: %d runs, %d written, %d refused, %d inputs lost\n", program.name, runs,
                    written, refused, lost);
        EXPECT_EQ(lost, 0);
        EXPECT_GT(refused, 0);
        EXPECT_GT(written, 0);
    }
}

} // namespace
} // namespace motifs
