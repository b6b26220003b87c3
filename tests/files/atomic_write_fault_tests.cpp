// Each system call of a save failed in turn: whatever fails, the target is its old file or its
// whole new one, a failure says so, and nothing is left beside it.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/atomic_write_batch.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::list_directory;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The plan the filter follows: count the calls, fail the one numbered `fail_at` (from 1).
struct Plan {
    // Counting starts at 1, so 0 matches no call and the plan only counts.
    int fail_at = 0;
    int calls = 0;
    bool without_unnamed_files = false;
    std::string failed_call;
};
// The filter is a plain function that gets nothing but the call's name, so its plan has to be kept
// outside it. One plan is in force at a time.
Plan g_plan;

int planned_fault(const char* call) {
    // This refusal comes before the count, so it takes no number: a plan that also fails call 1
    // fails the first call after it. The save then has to use a named temporary file.
    if (g_plan.without_unnamed_files && std::strcmp(call, "open_tmpfile") == 0) {
        return EOPNOTSUPP;
    }
    // The filter returns the error the call is to fail with, or 0 to let it go ahead. With fail_at
    // 3, calls 1 and 2 pass, the third gets EIO and later ones pass again, so the save's own
    // clean-up can run.
    if (++g_plan.calls == g_plan.fail_at) {
        g_plan.failed_call = call;
        return EIO;
    }
    return 0;
}

class PlannedFaults final {
public:
    PlannedFaults(int fail_at, bool without_unnamed_files) {
        // The plan is reset before the filter is set, so that the first call it sees is number 1.
        g_plan = {fail_at, 0, without_unnamed_files, {}};
        system_calls::set_filter(planned_fault);
    }
    // The filter is cleared, not set back to an earlier one, so two of these must not be alive at
    // once. The counts in g_plan stay readable until the next plan.
    ~PlannedFaults() { system_calls::set_filter(nullptr); }
    PlannedFaults(const PlannedFaults&) = delete;
    PlannedFaults& operator=(const PlannedFaults&) = delete;
};

std::size_t open_descriptors() {
    // The listing opens a descriptor of its own and counts it too. Both counts of a comparison
    // include it, so it cancels out.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// The old text is the longer one, so a rewrite in place that did not shorten the file would leave
// its tail behind the new bytes and fail the comparison.
constexpr char Old_Bytes[] = "the old file, longer than the new one, whole\r\n";
constexpr char New_Bytes[] = "LDATA  63, 32, 0, 0, 0, 1\r\n";

struct Scenario {
    const char* what;
    const char* target;  // the file whose content is checked, beside the path written
    const char* written; // the name the save is given
    bool exists;         // whether the target holds Old_Bytes before
    bool without_unnamed_files;
    std::function<void(const TempDir&)> set_up; // beside writing Old_Bytes to the target
};

std::vector<Scenario> scenarios() {
    return {
        {"a new file", "out.txt", "out.txt", false, false,
         [](const TempDir&) {
         }},
        {"a file with an attribute", "out.txt", "out.txt", true, false,
         [](const TempDir& dir) {
             // An ASSERT inside a lambda leaves only the lambda: the failure is recorded, but the
             // test that called it goes on.
             ASSERT_EQ(setxattr(dir.file("out.txt").c_str(), "user.note", "a", 1, 0), 0);
         }},
        {"a named temporary file", "out.txt", "out.txt", true, true,
         [](const TempDir&) {
         }},
        {"a hard-linked file", "out.txt", "out.txt", true, false,
         [](const TempDir& dir) {
             // The second name shows whether the save kept the link: replacing out.txt by a new
             // file would leave other.txt with the old bytes.
             ASSERT_EQ(link(dir.file("out.txt").c_str(), dir.file("other.txt").c_str()), 0);
         }},
        {"a dangling link", "out.txt", "link.txt", false, false,
         [](const TempDir& dir) {
             // The save is given the link's name but has to create out.txt, the file the link
             // points to, and leave the link in place.
             ASSERT_EQ(symlink("out.txt", dir.file("link.txt").c_str()), 0);
         }},
    };
}

void set_up(const TempDir& dir, const Scenario& scenario) {
    // The old file comes first, since the attribute and the hard link of the scenarios are put on
    // it.
    if (scenario.exists) {
        write_file(dir.file(scenario.target), Old_Bytes);
    }
    scenario.set_up(dir);
}

// A save without faults: how many calls it makes, and the directory it leaves.
struct CleanSave {
    int calls = 0;
    std::string listing;
};

CleanSave clean_save(const Scenario& scenario) {
    TempDir dir;
    set_up(dir, scenario);
    const PlannedFaults faults(0, scenario.without_unnamed_files);
    EXPECT_TRUE(write_file_atomically(dir.file(scenario.written), New_Bytes).ok());
    // Braces are evaluated from left to right, so the count is taken before the directory is
    // listed.
    return {g_plan.calls, list_directory(dir.path())};
}

TEST(AtomicWriteFaults, EachFailedCallLeavesTheOldFileOrTheWholeNewOne) {
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.what);
        const CleanSave clean = clean_save(scenario);
        // If the filter were not reached, the loop below would run no round and the test would
        // pass without checking anything.
        EXPECT_GT(clean.calls, 5);
        for (int fail_at = 1; fail_at <= clean.calls; ++fail_at) {
            TempDir dir;
            set_up(dir, scenario);
            const std::string old_listing = list_directory(dir.path());
            const std::size_t descriptors = open_descriptors();
            const std::string path = dir.file(scenario.written);
            FileResult result;
            std::string failed_call;
            {
                // The block ends the faults before the checks, which read files and list
                // directories themselves. The name of the failed call is copied out for the trace.
                const PlannedFaults faults(fail_at, scenario.without_unnamed_files);
                result = write_file_atomically(path, New_Bytes);
                failed_call = g_plan.failed_call;
            }
            SCOPED_TRACE("call " + std::to_string(fail_at) + ", " + failed_call + ": " +
                         (result.ok() ? "written; " + result.warning : result.message()));
            const std::string target = dir.file(scenario.target);
            // One failed call need not fail the save, which may have another way or only warn.
            // What matters is that the verdict matches the file: success means the new bytes
            // whole, failure the old ones or no file.
            if (result.ok()) {
                EXPECT_EQ(read_file(target), New_Bytes);
            } else {
                // A failure has to name the path the caller gave, also when that is a link, and
                // carry the system's text for EIO.
                EXPECT_NE(result.message().find(path), std::string::npos);
                EXPECT_NE(result.reason.find("Input/output error"), std::string::npos);
                if (scenario.exists) {
                    EXPECT_EQ(read_file(target), Old_Bytes);
                } else {
                    EXPECT_FALSE(std::filesystem::exists(target));
                }
            }
            // Only the hard-linked scenario has this file. Its two names must agree after success
            // and after failure.
            if (std::filesystem::exists(dir.file("other.txt"))) {
                EXPECT_EQ(read_file(dir.file("other.txt")), read_file(target));
            }
            // Nothing beside the target, unless a warning names the copy of the old file it kept.
            const std::string listing = list_directory(dir.path());
            if (result.warning.find("copy of the old file") == std::string::npos) {
                EXPECT_EQ(listing, result.ok() ? clean.listing : old_listing);
            }
            // A descriptor left open on an error path would show here as a higher count.
            EXPECT_EQ(open_descriptors(), descriptors);
        }
    }
}

TEST(AtomicWriteFaults, EachFailedCallOfABatchLeavesEachFileOldOrWholeAndNew) {
    struct Target {
        const char* name;
        bool exists;
    };
    // Old files and a new one in two directories, so the batch has to handle both kinds and more
    // than one directory.
    const std::vector<Target> targets = {{"a.txt", true}, {"sub/b.txt", false}, {"c.txt", true}};
    const auto set_up_batch = [&](const TempDir& dir) {
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
        for (const Target& target : targets) {
            if (target.exists) {
                write_file(dir.file(target.name), Old_Bytes);
            }
        }
    };
    // Each target's verdict, whether add() or commit() gave it.
    const auto save_batch = [&](const TempDir& dir) {
        std::vector<FileResult> results;
        AtomicWriteBatch batch;
        std::vector<std::size_t> added;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            results.push_back(batch.add(dir.file(targets[i].name), New_Bytes));
            if (results.back().ok()) {
                added.push_back(i);
            }
        }
        const std::vector<AtomicWriteBatch::Outcome> outcomes = batch.commit();
        EXPECT_EQ(outcomes.size(), added.size());
        // commit() answers only for the files that add() took, so added maps its answers back. If
        // add() refuses target 1, added is {0, 2} and outcome 1 belongs to target 2. Both bounds
        // are checked because the EXPECT above does not stop the loop.
        for (std::size_t k = 0; k < outcomes.size() && k < added.size(); ++k) {
            EXPECT_EQ(outcomes[k].path, dir.file(targets[added[k]].name));
            results[added[k]] = outcomes[k].result;
        }
        return results;
    };

    int calls = 0;
    {
        TempDir dir;
        set_up_batch(dir);
        const PlannedFaults faults(0, false);
        for (const FileResult& result : save_batch(dir)) {
            EXPECT_TRUE(result.ok()) << result.message();
        }
        calls = g_plan.calls;
    }
    // At least five calls for each of the three files are expected, as a guard against a filter
    // that is not reached.
    EXPECT_GT(calls, 3 * 5);
    for (int fail_at = 1; fail_at <= calls; ++fail_at) {
        TempDir dir;
        set_up_batch(dir);
        const std::size_t descriptors = open_descriptors();
        std::vector<FileResult> results;
        std::string failed_call;
        {
            const PlannedFaults faults(fail_at, false);
            results = save_batch(dir);
            failed_call = g_plan.failed_call;
        }
        SCOPED_TRACE("call " + std::to_string(fail_at) + ", " + failed_call);
        int failures = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(targets[i].name);
            const std::string path = dir.file(targets[i].name);
            if (results[i].ok()) {
                EXPECT_EQ(read_file(path), New_Bytes);
            } else {
                ++failures;
                EXPECT_NE(results[i].reason.find("Input/output error"), std::string::npos)
                    << results[i].message();
                if (targets[i].exists) {
                    EXPECT_EQ(read_file(path), Old_Bytes);
                } else {
                    EXPECT_FALSE(std::filesystem::exists(path));
                }
            }
        }
        // A failed syncfs falls back to each file's own flush: one call fails one file at most.
        EXPECT_LE(failures, 1);
        // The two old files are there whether their saves worked or not, so the listing is the
        // same in each round, and a leftover temporary file would add a line. Only sub/b.txt
        // depends on its own result.
        EXPECT_EQ(list_directory(dir.path()), "a.txt\nc.txt\nsub\n");
        EXPECT_EQ(list_directory(dir.file("sub")), results[1].ok() ? "b.txt\n" : "");
        EXPECT_EQ(open_descriptors(), descriptors);
    }
}

// The kinds of target the tests below save to.
struct TargetCase {
    const char* what;
    bool exists;
    bool hard_linked; // beside a second name, so rewritten in place
    bool without_unnamed_files;
};

// A directory on the way to the file swapped for a link to another one before each call of a
// save in turn: the save lands in the directory it found, or fails, and never in the other,
// unless the swap came before the directory was found at all.
struct Swap {
    // Counted from 1 like the plan above, so 0 makes no swap and only records the calls.
    int swap_at = 0;
    int calls = 0;
    bool without_unnamed_files = false;
    std::string root;
    std::vector<std::string> made; // each call's name, in order
};
Swap g_swap;

int swapping_filter(const char* call) {
    if (g_swap.without_unnamed_files && std::strcmp(call, "open_tmpfile") == 0) {
        return EOPNOTSUPP;
    }
    // The name is recorded before the swap, so entry swap_at - 1 is the call the swap came just
    // before.
    g_swap.made.emplace_back(call);
    if (++g_swap.calls == g_swap.swap_at) {
        const std::string aimed = g_swap.root + "/aimed";
        // The swap calls the system directly, so it is not counted as part of the save. The
        // directory the save may already hold lives on as aimed.moved, while the name aimed now
        // leads to other.
        if (::rename(aimed.c_str(), (aimed + ".moved").c_str()) != 0 ||
            ::symlink("other", aimed.c_str()) != 0) {
            ADD_FAILURE() << "the swap failed: " << std::strerror(errno);
        }
    }
    return 0;
}

TEST(AtomicWriteFaults, ADirectorySwappedForALinkMidSaveTakesNothing) {
    constexpr char Others_Bytes[] = "another directory's file\r\n";
    const TargetCase cases[] = {
        {"a new file", false, false, false},
        {"an old file", true, false, false},
        {"a hard-linked file", true, true, false},
        {"a named temporary file", true, false, true},
        {"a new file, named temporary file", false, false, true},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto set_up_swap = [&](const TempDir& root) {
            ASSERT_EQ(mkdir(root.file("aimed").c_str(), 0755), 0);
            ASSERT_EQ(mkdir(root.file("other").c_str(), 0755), 0);
            write_file(root.file("other/out.txt"), Others_Bytes);
            if (c.exists) {
                write_file(root.file("aimed/out.txt"), Old_Bytes);
            }
            if (c.hard_linked) {
                ASSERT_EQ(
                    link(root.file("aimed/out.txt").c_str(), root.file("aimed/second.txt").c_str()),
                    0);
            }
        };
        // A save without a swap: its calls, and the first that is no step of the walk along
        // the path, before which the directory is not yet found.
        int calls = 0;
        // If the recorded calls were lstat, lstat and then an open, this would be 3. A swap before
        // call 3 still comes ahead of the open, so it may send the save to the other directory;
        // one before call 4 may not.
        int found_at = 0;
        {
            TempDir root;
            set_up_swap(root);
            g_swap = {0, 0, c.without_unnamed_files, root.path(), {}};
            system_calls::set_filter(swapping_filter);
            EXPECT_TRUE(write_file_atomically(root.file("aimed/out.txt"), New_Bytes).ok());
            system_calls::set_filter(nullptr);
            calls = g_swap.calls;
            for (std::size_t i = 0; i < g_swap.made.size() && found_at == 0; ++i) {
                const std::string& call = g_swap.made[i];
                if (call != "lstat" && call != "readlink" && call != "stat") {
                    found_at = static_cast<int>(i) + 1;
                }
            }
        }
        ASSERT_GT(found_at, 0);
        for (int swap_at = 1; swap_at <= calls; ++swap_at) {
            TempDir root;
            set_up_swap(root);
            g_swap = {swap_at, 0, c.without_unnamed_files, root.path(), {}};
            system_calls::set_filter(swapping_filter);
            const FileResult result = write_file_atomically(root.file("aimed/out.txt"), New_Bytes);
            // The filter is removed before the checks, and g_swap keeps the names of the calls for
            // the trace.
            system_calls::set_filter(nullptr);
            SCOPED_TRACE("swapped before call " + std::to_string(swap_at) + ", " +
                         g_swap.made[static_cast<std::size_t>(swap_at) - 1] + ": " +
                         (result.ok() ? "written" : result.message()));
            // After the swap the directory the save was aimed at is found under its new name.
            const std::string aimed = root.file("aimed.moved/out.txt");
            const bool landed_in_other = read_file(root.file("other/out.txt")) != Others_Bytes;
            if (landed_in_other) {
                // Only a swap before the directory was found may send the save there.
                EXPECT_LE(swap_at, found_at);
                EXPECT_EQ(read_file(root.file("other/out.txt")), New_Bytes);
            } else {
                // Not even a temporary file may be left in the directory that was swapped in.
                EXPECT_EQ(list_directory(root.file("other")), "out.txt\n");
            }
            // A new file may be missing here, after a failure or when the save landed in the other
            // directory. An old file has to be there in each round, so its absence is not passed
            // over.
            if (std::filesystem::exists(aimed) || c.exists) {
                const std::string bytes = read_file(aimed);
                EXPECT_TRUE(bytes == (c.exists ? Old_Bytes : "") || bytes == New_Bytes) << bytes;
                // Success and the new bytes go together in both directions: a save that reports
                // failure must not have left its new bytes here, and one that reports success must
                // have, unless it landed in the other directory.
                EXPECT_EQ(result.ok() && !landed_in_other, bytes == New_Bytes);
            }
            if (c.hard_linked) {
                EXPECT_EQ(read_file(root.file("aimed.moved/second.txt")), read_file(aimed));
            }
            const std::string listing = list_directory(root.file("aimed.moved"));
            EXPECT_EQ(listing.find(".motifs-"), std::string::npos) << listing;
        }
    }
}

// A file-size limit (ulimit -f) smaller than the new bytes: the write fails with EFBIG instead
// of SIGXFSZ ending the process halfway, the old file stays whole, and the message says why.
TEST(AtomicWriteFaults, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    // Twice the limit of 4096 bytes set below, so the write can begin but not finish. The old
    // file's 1000 bytes fit under the limit, so they can be put back while it is still in force.
    const std::string big(8192, 'x');
    const std::string old_bytes(1000, 'o');
    const TargetCase cases[] = {
        {"a new file", false, false, false},
        {"an old file", true, false, false},
        {"a hard-linked file, rewritten in place", true, true, false},
        {"a named temporary file", true, false, true},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("out.txt");
        if (c.exists) {
            write_file(path, old_bytes);
        }
        if (c.hard_linked) {
            ASSERT_EQ(link(path.c_str(), dir.file("second.txt").c_str()), 0);
        }
        const std::string listing = list_directory(dir.path());
        // The limit and the signal's handling belong to the whole process, so they are changed in
        // a child and the tests after this one keep theirs. Only the text comes back.
        const std::string said = testing::in_child_process([&] {
            // SIGXFSZ as a shell leaves it: it ends the process.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit small{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
                return std::string("no limit");
            }
            if (c.without_unnamed_files) {
                // No guard object clears this filter, because it is set in the child, which ends
                // after the save.
                g_plan = {0, 0, true, {}};
                system_calls::set_filter(planned_fault);
            }
            const FileResult result = write_file_atomically(path, big);
            return result.ok() ? std::string("written") : result.message();
        });
        EXPECT_NE(said.find("File too large"), std::string::npos) << said;
        EXPECT_NE(said.find("ulimit -f"), std::string::npos) << said;
        if (c.exists) {
            EXPECT_EQ(read_file(path), old_bytes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        if (c.hard_linked) {
            // A hard-linked file is written in place, so its old bytes are already damaged when
            // the limit strikes. They have to be restored, seen through both names, and the
            // message has to say so.
            EXPECT_NE(said.find("put back"), std::string::npos) << said;
            EXPECT_EQ(read_file(dir.file("second.txt")), old_bytes);
        }
        EXPECT_EQ(list_directory(dir.path()), listing);
    }
}

} // namespace
} // namespace motifs
