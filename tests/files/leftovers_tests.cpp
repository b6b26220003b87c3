// What a killed save left beside a file: the next save there removes new bytes that never got
// their name, keeps a copy of an old file and names it, and leaves every other file alone.

#include "files/leftovers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/atomic_write_batch.h"
#include "files/pending_files.h"
#include "files/system_calls.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::list_directory;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A process that ran and has ended, whose number no process holds now.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// A process number no process can hold, above the kernel's largest (PID_MAX_LIMIT): unlike an
// ended process's, it cannot be taken by another while a test runs beside thousands of others.
constexpr pid_t Never_A_Process = (1 << 22) + 1;

std::string name_of(const std::string& host, pid_t pid, int count, const char* role) {
    return ".motifs-" + host + "-" + std::to_string(pid) + "-" + std::to_string(count) + role;
}

TEST(Leftovers, TemporaryNamesSayTheirHostProcessAndRole) {
    const std::string made = temporary_name(TemporaryRole::Old_Copy);
    const std::optional<TemporaryName> parsed = parse_temporary_name(made);
    ASSERT_TRUE(parsed.has_value()) << made;
    EXPECT_EQ(parsed->host, host_label());
    EXPECT_EQ(parsed->pid, getpid());
    EXPECT_EQ(parsed->role, TemporaryRole::Old_Copy);
    EXPECT_EQ(parse_temporary_name(temporary_name(TemporaryRole::New_Bytes))->role,
              TemporaryRole::New_Bytes);
    const std::pair<const char*, bool> names[] = {
        {".motifs-my-host-12-3.new", true},
        {".motifs-h-12-3.old", true},
        {".motifs-12-3.new", false},
        {".motifs-h-12-3.new~", false},
        {".motifs-h-12-3", false},
        {".motifs-h--3.new", false},
        {".motifs-h-1x-3.new", false},
        {"motifs-h-12-3.new", false},
        {".motifs-h-0-3.new", false},
        {".motifs--12-3.new", false},
        // A copy's record of its file once rewritten; new bytes carry none, and a record that
        // is not quite one makes the name another program's.
        {".motifs-h-12-3.i77-s5-c0badf00d.old", true},
        {".motifs-h-12-3.i77-s5-c0badf00d.new", false},
        {".motifs-h-12-3.i77-s5-c0badf0.old", false},
        {".motifs-h-12-3.i77-s5-c0BADF00D.old", false},
        {".motifs-h-12-3.i77-s-c0badf00d.old", false},
        {".motifs-h-12-3.i77-c0badf00d.old", false},
        {".motifs-h-12-3.i-s5-c0badf00d.old", false},
        {".motifs-h-12.i77-s5-c0badf00d.old", false},
        {".motifs-h-12-3.i77-s5-c0badf00d-4.old", false},
    };
    for (const auto& [name, taken] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parse_temporary_name(name).has_value(), taken);
    }
    const std::optional<TemporaryName> recorded =
        parse_temporary_name(".motifs-a.i5-s3-c0000000a-12-3.i77-s5-c0badf00d.old");
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->host, "a.i5-s3-c0000000a");
    EXPECT_EQ(recorded->pid, 12);
    EXPECT_EQ(recorded->record, (RewriteRecord{77, 5, 0x0badf00dU}));
    // A host that looks like a record ends no name: the count stands between them.
    const std::optional<TemporaryName> plain =
        parse_temporary_name(".motifs-a.i5-s3-c0000000a-12-3.old");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->host, "a.i5-s3-c0000000a");
    EXPECT_FALSE(plain->record.has_value());
    EXPECT_FALSE(parse_temporary_name(".motifs-h-12-3.new")->record.has_value());
    // What this program writes, it reads back.
    const RewriteRecord record = rewrite_record(18446744073709551615ULL, "new bytes");
    EXPECT_EQ(parse_temporary_name(temporary_name(TemporaryRole::Old_Copy, record))->record,
              record);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926U); // the check value of CRC-32
    EXPECT_EQ(crc32("6789", crc32("12345")), 0xCBF43926U);
}

// Machines that share a directory (over NFS) must not share a label: a save under way on the
// other one would be taken for a leftover of a process that no longer runs here.
TEST(Leftovers, MachinesOfDifferentNamesHaveDifferentLabels) {
    const std::pair<const char*, const char*> machines[] = {
        {"web1.east.example.org", "web1.west.example.org"},
        {"build-host-with-a-long-name-number-01", "build-host-with-a-long-name-number-02"},
        {"a", "b"},
    };
    for (const auto& [one, other] : machines) {
        SCOPED_TRACE(std::string(one) + " / " + other);
        EXPECT_NE(host_label_of(one), host_label_of(other));
        EXPECT_EQ(parse_temporary_name(name_of(host_label_of(one), 12, 3, ".new"))->host,
                  host_label_of(one));
    }
    EXPECT_EQ(host_label_of("odd name"), "odd_name");
    EXPECT_EQ(host_label_of(""), "_");
}

TEST(Leftovers, ASaveRemovesItsNewBytesKeepsCopiesAndNamesThem) {
    TempDir dir;
    const pid_t ended = ended_process();
    const std::string& host = host_label();
    const std::string new_bytes = name_of(host, ended, 1, ".new");
    const std::string copy = name_of(host, ended, 2, ".old");
    // Files that only look like leftovers: another machine's, a running process's, not a
    // regular file, one with another name too, and a name that is not quite the pattern.
    const std::string others = name_of("elsewhere", ended, 3, ".new");
    const std::string running = name_of(host, getppid(), 4, ".new");
    const std::string linked = name_of(host, ended, 5, ".new");
    const std::string directory = name_of(host, ended, 6, ".new");
    const std::string link_to = name_of(host, ended, 7, ".new");
    const std::string near = name_of(host, ended, 8, ".new") + "~";
    for (const std::string& name : {new_bytes, copy, others, running, linked, near}) {
        write_file(dir.file(name), "bytes of " + name);
    }
    ASSERT_EQ(link(dir.file(linked).c_str(), dir.file("second-name").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file(directory).c_str(), 0755), 0);
    ASSERT_EQ(symlink("second-name", dir.file(link_to).c_str()), 0);
    write_file(dir.file("out.txt"), "old");

    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(read_file(dir.file("out.txt")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file(new_bytes)));
    EXPECT_EQ(read_file(dir.file(copy)), "bytes of " + copy);
    for (const std::string& name : {others, running, linked, directory, link_to, near}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.file(name))))
            << name;
    }
    // The copy is named in the save's message, as it stands, so that the user can compare.
    EXPECT_NE(result.message().find("\"" + dir.file(copy) + "\""), std::string::npos)
        << result.message();
    EXPECT_NE(result.message().find("interrupted save"), std::string::npos) << result.message();

    // Again at the next save: the copy is never dropped in silence.
    const FileResult again = write_file_atomically(dir.file("out.txt"), "newer");
    EXPECT_NE(again.message().find(copy), std::string::npos) << again.message();
}

// A copy of a file rewritten in place is kept only while it may hold the last whole old bytes:
// one whose bytes a file there holds whole goes at the next save, one that differs from every
// file (a torn rewrite's old bytes) stays and is named.
TEST(Leftovers, ACopyThatAFileHoldsWholeGoesAndAnyOtherStays) {
    TempDir dir;
    const pid_t ended = ended_process();
    const std::string whole = name_of(host_label(), ended, 1, ".old");
    const std::string last = name_of(host_label(), ended, 2, ".old");
    const std::string same_size = name_of(host_label(), ended, 3, ".old");
    write_file(dir.file("kept.txt"), "the old bytes, whole");
    write_file(dir.file(whole), "the old bytes, whole");
    write_file(dir.file("torn.txt"), "new bytes! whole");
    write_file(dir.file(last), "the only old bytes");
    write_file(dir.file(same_size), "the only old bytez");
    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_FALSE(std::filesystem::exists(dir.file(whole)));
    EXPECT_EQ(result.message().find(whole), std::string::npos) << result.message();
    for (const std::string& copy : {last, same_size}) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(copy))) << copy;
        EXPECT_NE(result.message().find(copy), std::string::npos) << result.message();
    }
    EXPECT_EQ(read_file(dir.file("kept.txt")), "the old bytes, whole");
}

// A copy from a rewrite in place names what its file will be once rewritten whole: the next
// save there removes the copy when its file is whole old or whole new, and keeps and names it
// whenever the file may be torn, or is gone, or the copy says nothing of the new bytes.
TEST(Leftovers, ACopyGoesWhenItsFileIsWholeOldOrNewAndStaysWhenItMayBeTorn) {
    const std::string old_bytes = "the old bytes of the file, twenty-odd more";
    const std::string longer = "NEW bytes, longer than the old ones were, by a few more";
    const std::string shorter = "new, and short";
    const std::string same_size(old_bytes.size(), 'N');
    const auto torn = [&](const std::string& bytes, std::size_t written) {
        std::string file = bytes.substr(0, written);
        return written < old_bytes.size() ? file + old_bytes.substr(written) : file;
    };
    struct Case {
        const char* state;
        std::string new_bytes;           // what the rewrite was writing
        std::optional<std::string> file; // what the file holds now; none when it is gone
        bool recorded;                   // whether the copy's name records the new bytes
        bool removed;
    };
    const Case cases[] = {
        {"whole old", longer, old_bytes, true, true},
        {"whole new", longer, longer, true, true},
        {"whole new, shorter", shorter, shorter, true, true},
        {"whole new, same size", same_size, same_size, true, true},
        {"torn after one byte", longer, torn(longer, 1), true, false},
        {"torn halfway", longer, torn(longer, old_bytes.size() / 2), true, false},
        {"torn a byte before the old end", longer, torn(longer, old_bytes.size() - 1), true, false},
        {"torn past the old end", longer, torn(longer, old_bytes.size() + 3), true, false},
        {"torn a byte before the new end", longer, torn(longer, longer.size() - 1), true, false},
        {"written, not yet cut short", shorter, torn(shorter, shorter.size()), true, false},
        {"torn, same size", same_size, torn(same_size, 7), true, false},
        {"empty", longer, std::string(), true, false},
        {"gone", longer, std::nullopt, true, false},
        {"no record, whole old", longer, old_bytes, false, true},
        {"no record, whole new", longer, longer, false, false},
        {"no record, torn", longer, torn(longer, 5), false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        TempDir dir;
        // Another file holding the new bytes whole is no sign that this one does. It is made
        // first, so that it cannot take the number of a file that has gone (see the README).
        write_file(dir.file("twin.txt"), test.new_bytes);
        write_file(dir.file("file.txt"), test.file.value_or(""));
        struct stat info {};
        ASSERT_EQ(stat(dir.file("file.txt").c_str(), &info), 0);
        if (!test.file) {
            ASSERT_EQ(unlink(dir.file("file.txt").c_str()), 0);
        }
        char crc[9] = {};
        std::snprintf(crc, sizeof crc, "%08x", crc32(test.new_bytes));
        const std::string record = ".i" + std::to_string(info.st_ino) + "-s" +
                                   std::to_string(test.new_bytes.size()) + "-c" + crc;
        const std::string copy = name_of(host_label(), Never_A_Process, 1,
                                         test.recorded ? (record + ".old").c_str() : ".old");
        write_file(dir.file(copy), old_bytes);

        const FileResult result = write_file_atomically(dir.file("other.txt"), "other");
        ASSERT_TRUE(result.ok()) << result.message();
        EXPECT_EQ(std::filesystem::exists(dir.file(copy)), !test.removed);
        EXPECT_EQ(result.message().find(copy) == std::string::npos, test.removed)
            << result.message();
        if (test.file) {
            EXPECT_EQ(read_file(dir.file("file.txt")), *test.file);
        }
    }
}

TEST(Leftovers, ABatchLooksThroughEachDirectoryOnceAndNamesTheCopyOnce) {
    TempDir dir;
    const std::string copy = name_of(host_label(), ended_process(), 1, ".old");
    write_file(dir.file(copy), "old bytes");
    AtomicWriteBatch batch;
    ASSERT_TRUE(batch.add(dir.file("a.txt"), "a").ok());
    ASSERT_TRUE(batch.add(dir.file("b.txt"), "b").ok());
    int naming = 0;
    for (const AtomicWriteBatch::Outcome& outcome : batch.commit()) {
        EXPECT_TRUE(outcome.result.ok()) << outcome.result.message();
        naming += outcome.result.message().find(copy) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(naming, 1);
    EXPECT_EQ(list_directory(dir.path()), copy + "\na.txt\nb.txt\n");
}

int failing_writes(const char* call) {
    return std::strcmp(call, "pwrite") == 0 ? EIO : 0;
}

TEST(Leftovers, AFailedSaveNamesTheCopyToo) {
    TempDir dir;
    const std::string copy = name_of(host_label(), ended_process(), 1, ".old");
    write_file(dir.file(copy), "old bytes");
    write_file(dir.file("out.txt"), "old");
    system_calls::set_filter(failing_writes);
    const FileResult result = write_file_atomically(dir.file("out.txt"), "new");
    system_calls::set_filter(nullptr);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Input/output error"), std::string::npos);
    EXPECT_NE(result.message().find(copy), std::string::npos) << result.message();
    EXPECT_EQ(read_file(dir.file("out.txt")), "old");
}

} // namespace
} // namespace motifs
